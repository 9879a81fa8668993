#include "app/CKestrixDlg.h"

#include "pages/frame/CModelPage.h"

#include "app/ChangeLog.h"
#include "core/CDayLog.h"
#include "core/CKestrixApp.h"
#include "core/IModelPage.h"
#include "platform/DebugTrace.h"
#include "platform/StringTable.h"
#include "platform/UiLanguage.h"
#include "res/StringIds.h"
#include "ui/CDialog_Welcome.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const QColor kTreeText(0x00, 0x00, 0xFF);
const QColor kTreeBackground(0xEE, 0xF2, 0xE8);
const QColor kStatusText(0x21, 0xA1, 0x21);
const QColor kHelpText(0x00, 0x00, 0xFF);

const char kSpecialLabel[] = "特殊版本";

// The hidden sequence of four arrow keys that switches the production edition on.
const int kProductionKeys[4] = {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down};

// Window placement (position, staying on top) is the window system's business; only X11 lets a
// program do it, elsewhere it is left alone.
bool CanPlaceWindows()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The widest page. Pages are laid out to fit beside the tree on the smallest screen of the
// production line, 1366 pixels wide; a page whose groups stand side by side where the room allows
// is at most this wide then. The window's place on a screen follows from it without building every
// page to measure it. A page wider than the room still stays inside the screen: it scrolls sideways.
constexpr int kLargestPageWidth = 1600;

// Controls whose value the wheel changes.
bool IsValueControl(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

void SetObjectId(QWidget* widget, int id)
{
    widget->setObjectName(QString::number(id));
    widget->setAccessibleDescription(QString::number(id));
}

// The tree's items: one whose text the tree cuts (at its edge or scrolled away) shows its whole
// text as a tool tip.
class CutTextTipDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const int needed = sizeHint(option, index).width();
        const QRect shown = view->viewport()->rect();
        const bool cut = option.rect.width() < needed || option.rect.left() < shown.left() ||
                         option.rect.left() + needed > shown.right() + 1;
        if (!cut) {
            QToolTip::hideText();
            event->ignore();
            return false;
        }
        QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(), option.rect);
        return true;
    }
};

// A control of the template: its place in dialog units, widened to fit its text.
void PlaceControl(QWidget* widget, const QRect& rect)
{
    widget->setGeometry(QRect(rect.topLeft(), QSize(std::max(rect.width(), widget->sizeHint().width()), rect.height())));
}

} // namespace

CKestrixDlg::CKestrixDlg(std::vector<PageMember> members)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_du(QApplication::font())
{
    const bool chinese = platform::IsChineseUi();
    // The Chinese template is narrower; its right-hand controls sit that much further left.
    const int templateWidth = chinese ? 355 : 379;
    const int shift = 379 - templateWidth;
    setFixedSize(m_du.Size(templateWidth, 222));

    m_tree = new QTreeWidget(this);
    SetObjectId(m_tree, IDC_TREE);
    m_tree->setGeometry(m_du.Rect(0, 0, 100, 128));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setIconSize(QSize(15, 15));
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setItemDelegate(new CutTextTipDelegate(m_tree));

    m_status = new QLabel(this);
    SetObjectId(m_status, IDC_STATUS);
    m_status->setGeometry(m_du.Rect(100, 2, 160, 12));
    m_status->setAlignment(Qt::AlignCenter);
    QPalette statusPalette = m_status->palette();
    statusPalette.setColor(QPalette::WindowText, kStatusText);
    m_status->setPalette(statusPalette);

    m_radioOldBoard = new QRadioButton(QStringLiteral("N-517"), this);
    SetObjectId(m_radioOldBoard, IDC_OLD_BOARD);
    PlaceControl(m_radioOldBoard, m_du.Rect(285 - shift, 4, 28, 10));
    m_radioNewBoard = new QRadioButton(QStringLiteral("C-926"), this);
    SetObjectId(m_radioNewBoard, IDC_NEW_BOARD);
    PlaceControl(m_radioNewBoard, m_du.Rect(317 - shift, 4, 28, 10));
    m_radioNewBoard->move(std::max(m_radioNewBoard->x(), m_radioOldBoard->geometry().right() + 5), m_radioNewBoard->y());

    m_picture = new QLabel(this);
    SetObjectId(m_picture, IDC_PICTURE);
    m_picture->setGeometry(m_du.Rect(0, 134, 100, 88));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->hide();

    m_btnHelp = new QPushButton(platform::LoadStringId(sid::Help), this);
    SetObjectId(m_btnHelp, IDC_HELP);
    m_btnHelp->setAutoDefault(false);
    m_btnHelp->setGeometry(m_du.Rect(347 - shift, 2, 31, 12));
    m_btnHelp->resize(std::max({m_btnHelp->width(), m_btnHelp->sizeHint().width(),
                                m_btnHelp->fontMetrics().horizontalAdvance(platform::LoadStringId(sid::Back)) + 16}),
                      m_btnHelp->height());

    // The page area: no frame, so that a page that fits looks as it would straight on the window;
    // it stays below the status line, Help, the radios and the strip where they overlap.
    m_pageArea = new QScrollArea(this);
    m_pageArea->setObjectName(QStringLiteral("PageArea"));
    m_pageArea->setFrameShape(QFrame::NoFrame);
    m_pageArea->setFocusPolicy(Qt::NoFocus);
    m_pageArea->setWidgetResizable(false);
    m_pageHost = new QWidget;
    m_pageHost->setObjectName(QStringLiteral("PageHost"));
    m_pageArea->setWidget(m_pageHost);
    m_pageArea->setGeometry(m_du.Rect(100, 12, 279, 210));
    m_pageArea->lower();

    m_editHelp = new QPlainTextEdit(m_pageHost);
    SetObjectId(m_editHelp, IDC_HELP_TEXT);
    m_editHelp->setGeometry(m_du.Rect(109, 17, 263, 194));
    m_editHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editHelp->setTabStopDistance(m_du.X(32)); // the edit control's default tab stops
    QPalette helpPalette = m_editHelp->palette();
    helpPalette.setColor(QPalette::Text, kHelpText);
    m_editHelp->setPalette(helpPalette);
    m_editHelp->hide();

    const QPixmap stripImage(QStringLiteral(":/BITMAP/186"));
    m_strip = new QLabel(this);
    SetObjectId(m_strip, IDC_STRIP);
    m_strip->setPixmap(stripImage);
    m_strip->setGeometry(QRect(m_du.Rect(101, 40, 4, 143).topLeft(), stripImage.size()));
    m_strip->setMouseTracking(true);
    m_strip->setCursor(Qt::PointingHandCursor);
    m_strip->hide();

    m_progress = new QProgressBar(this);
    SetObjectId(m_progress, IDC_PROGRESS);
    m_progress->setGeometry(m_du.Rect(0, 128, 100, 6));
    m_progress->setTextVisible(false);
    m_progress->hide();

    CreateTrayIcon();

    setMouseTracking(true);

    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CKestrixDlg::OnSelectionChanged);
    connect(m_tree, &QTreeWidget::itemClicked, this, &CKestrixDlg::OnItemClicked);
    connect(m_btnHelp, &QPushButton::clicked, this, &CKestrixDlg::OnHelp);
    connect(m_radioOldBoard, &QRadioButton::clicked, this, &CKestrixDlg::OnOldBoard);
    connect(m_radioNewBoard, &QRadioButton::clicked, this, &CKestrixDlg::OnNewBoard);

    // The day's counts carry on from the day log's last counter record, one set for every page.
    theDayLog.RestoreDayCounts();
    // The page objects, in their order, each with no parent; the listed ones become child windows
    // when the tree is built.
    m_pages.reserve(members.size());
    for (PageMember& member : members) {
        PageSlot slot;
        slot.member = std::move(member);
        if (slot.member.factory)
            slot.object.reset(slot.member.factory());
        m_pages.push_back(std::move(slot));
    }
    m_nBoardPage = MemberIndex(kBoardRevisionPage);
    g_nBoardVersion = 1;

    qApp->installEventFilter(this);
}

CKestrixDlg::~CKestrixDlg()
{
    StopUpdateThread();
    m_nid->hide();
    qApp->removeEventFilter(this);
    // Every page's production run ends before any page goes: a run uses its page to the end.
    for (PageSlot& slot : m_pages)
        if (auto* page = dynamic_cast<CModelPage*>(slot.object.get()))
            page->StopAutomation();
    // Pages go in the reverse order of their construction; each closes its port as it goes.
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it)
        it->object.reset();
    delete m_pWelcome;
}

int CKestrixDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CKestrixDlg::OnInitDialog()
{
    const int titleId = theApp.m_bProductionEdition ? sid::TitleProduction : sid::Title;
    QString title = platform::LoadStringId(titleId);
    title.replace(QLatin1String("%.4f"), QString::number(static_cast<double>(theApp.m_fVersion), 'f', 4));
    setWindowTitle(title);

    m_pWelcome = new CDialog_Welcome();
    m_pWelcome->show();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_pWelcome->move(screen->availableGeometry().center() - m_pWelcome->rect().center());
    m_pWelcome->repaint();
    // The welcome box has no loop of its own: let it reach the screen once before the long build.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    setWindowIcon(QIcon(QStringLiteral(":/ICON/128")));

    BuildTree();

    m_picture->show();
    ShowModelPicture(QStringLiteral("Logo"));

    m_radioOldBoard->setChecked(false);
    m_radioNewBoard->setChecked(true);

    // The tray icon, where the desktop has a tray; without one the program runs all the same.
    m_nid->setToolTip(windowTitle());
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_nid->show();

    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void CKestrixDlg::BuildTree()
{
    m_rcInitial = WindowSize();
    m_rcPicture = m_picture->size();
    m_rcTree = m_tree->size();
    m_rcStatus = m_status->size();

    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Text, kTreeText);
    palette.setColor(QPalette::Base, kTreeBackground);
    m_tree->setPalette(palette);

    InsertEntries(ModelTree());
    if (theApp.m_bProductionEdition)
        AddProductionItems();

    m_tree->setFocus();
    m_hRootPos->setExpanded(true);
    Layout(0);

    m_pWelcome->hide();
    delete m_pWelcome;
    m_pWelcome = nullptr;
}

void CKestrixDlg::InsertEntries(const std::vector<TreeEntry>& entries)
{
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/BITMAP/134")), QIcon::Normal);
    icon.addPixmap(QPixmap(QStringLiteral(":/BITMAP/133")), QIcon::Selected);

    for (const TreeEntry& entry : entries) {
        const QString label = entry.label.Text();
        if (entry.self == TreePlace::RootCustomer && m_hNodeH13)
            m_hNodeH13->setExpanded(true); // the last item of the POS root is in
        if (entry.self == TreePlace::RootAllInOne) {
            DebugTrace("devtag CKestrixDlg:: J46F ! Before \r\n");
            DebugTrace("devtag CKestrixDlg:: J46F ! After \r\n");
        }
        QTreeWidgetItem** parent = PlaceItem(entry.parent);
        if (entry.pageClass) {
            InsertModel(label, parent ? *parent : nullptr, MemberIndex(entry.pageClass));
            continue;
        }
        QTreeWidgetItem* item = parent && *parent ? new QTreeWidgetItem(*parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, label);
        if (!parent)
            item->setIcon(0, icon); // roots carry the images, the node text only
        if (QTreeWidgetItem** self = PlaceItem(entry.self))
            *self = item;
    }
}

QTreeWidgetItem** CKestrixDlg::PlaceItem(TreePlace place)
{
    switch (place) {
    case TreePlace::RootPos: return &m_hRootPos;
    case TreePlace::RootCustomer: return &m_hRootCustomer;
    case TreePlace::RootMicro: return &m_hRootMicro;
    case TreePlace::RootPortable: return &m_hRootPortable;
    case TreePlace::RootAllInOne: return &m_hRootAllInOne;
    case TreePlace::RootWiFi: return &m_hRootWiFi;
    case TreePlace::RootProduction: return &m_hRootProduction;
    case TreePlace::NodeH13: return &m_hNodeH13;
    case TreePlace::None: break;
    }
    return nullptr;
}

int CKestrixDlg::MemberIndex(const char* className) const
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (std::strcmp(m_pages[i].member.className, className) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QTreeWidgetItem* CKestrixDlg::InsertModel(const QString& label, QTreeWidgetItem* parent, int member)
{
    QIcon icon;
    icon.addPixmap(QPixmap(QStringLiteral(":/BITMAP/134")), QIcon::Normal);
    icon.addPixmap(QPixmap(QStringLiteral(":/BITMAP/133")), QIcon::Selected);

    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, label);
    item->setIcon(0, icon);
    item->setData(0, Qt::UserRole, member);
    if (member < 0)
        return item;

    PageSlot& slot = m_pages[static_cast<size_t>(member)];
    if (!slot.window) {
        if (slot.object) {
            // Adopted, not built: the page builds its window when it is first needed
            // (CreatedPageOf); what it does at its adoption is listed in CModelPage::event.
            slot.window = slot.object.get();
            slot.window->setParent(m_pageHost);
        } else {
            // The page class does not exist yet: its item shows an empty page area.
            slot.window = new QWidget(m_pageHost);
            slot.window->setObjectName(QStringLiteral("EmptyPage"));
            slot.window->setAccessibleName(QString::fromLatin1(slot.member.className));
            slot.window->setFixedSize(m_du.Size(263, 194));
        }
        slot.window->hide();
    }
    return item;
}

void CKestrixDlg::AddProductionItems()
{
    if (m_hRootProduction)
        return; // the root is added once
    InsertEntries(ProductionTree());
}

int CKestrixDlg::MemberOf(const QTreeWidgetItem* item) const
{
    const QVariant data = item ? item->data(0, Qt::UserRole) : QVariant();
    const int member = data.isValid() ? data.toInt() : -1;
    return member >= 0 && member < static_cast<int>(m_pages.size()) ? member : -1;
}

QWidget* CKestrixDlg::PageOf(const QTreeWidgetItem* item) const
{
    const int member = MemberOf(item);
    return member < 0 ? nullptr : m_pages[static_cast<size_t>(member)].window;
}

QWidget* CKestrixDlg::CreatedPageOf(const QTreeWidgetItem* item)
{
    const int member = MemberOf(item);
    if (member < 0)
        return nullptr;
    PageSlot& slot = m_pages[static_cast<size_t>(member)];
    if (!slot.window)
        return nullptr;
    ModelPageOf(slot.window);
    if (!slot.placed) {
        // Sized and placed once it has its controls, as a page built at start-up was.
        slot.placed = true;
        if (!slot.window->testAttribute(Qt::WA_Resized))
            slot.window->adjustSize();
        PlaceChildDialog(slot.window, 0);
    }
    return slot.window;
}

IModelPage* CKestrixDlg::ModelPageOf(QWidget* window)
{
    auto* page = dynamic_cast<IModelPage*>(window);
    if (page)
        page->EnsureCreated();
    return page;
}

QWidget* CKestrixDlg::PageObject(const char* className) const
{
    const int member = MemberIndex(className);
    return member < 0 ? nullptr : m_pages[static_cast<size_t>(member)].object.get();
}

QSize CKestrixDlg::WindowSize() const
{
    return size() + QSize(kFrameWidth, kFrameHeight);
}

void CKestrixDlg::ResizeWindow(int width, int height)
{
    setFixedSize(std::max(1, width - kFrameWidth), std::max(1, height - kFrameHeight));
}

QRect CKestrixDlg::AvailableGeometry() const
{
    if (!m_rcAvailable.isEmpty())
        return m_rcAvailable;
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : QRect();
}

QPoint CKestrixDlg::HomePosition() const
{
    const QRect area = AvailableGeometry();
    if (area.isEmpty())
        return QPoint(100, 0);
    // Chosen for the screen, not for the page, so that changing the page never moves the window:
    // left and up only as far as the widest and the tallest window a page can ask for there need
    // (a window is never larger than the area), never past the area's top left corner. A page is
    // laid out for the room from there (PageRoom).
    const int widest = kLargestPageWidth + m_rcTree.width() + 30;
    const QSize largest(std::min(widest, area.width()), area.height());
    const int x = std::max(area.left(), std::min(100, area.left() + area.width() - largest.width()));
    const int y = std::max(area.top(), std::min(0, area.top() + area.height() - largest.height()));
    return QPoint(x, y);
}

QPoint CKestrixDlg::PageAreaOrigin() const
{
    return QPoint(m_rcTree.width(), m_rcStatus.height());
}

void CKestrixDlg::FitWindow(const QSize& layout)
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pageArea);
    m_szLayout = layout;
    QSize window = layout;
    const QRect screenArea = AvailableGeometry();
    if (!screenArea.isEmpty()) {
        // The room from the window's place to the area's right and bottom edges.
        const QPoint home = HomePosition();
        const QSize room(screenArea.left() + screenArea.width() - home.x(),
                         screenArea.top() + screenArea.height() - home.y());
        window = layout.boundedTo(room);
        // A scroll bar takes room across the page: the window grows by it where the screen has it.
        if (window.height() < layout.height())
            window.setWidth(std::min(window.width() + bar, room.width()));
        if (window.width() < layout.width())
            window.setHeight(std::min(window.height() + bar, room.height()));
    }
    ResizeWindow(window.width(), window.height());

    const QPoint origin = PageAreaOrigin();
    const QSize client = WindowSize() - QSize(kFrameWidth, kFrameHeight);
    // The contents are the layout's page part, so a page that fits needs no scroll bar.
    m_pageHost->resize(std::max(0, layout.width() - kFrameWidth - origin.x()),
                       std::max(0, layout.height() - kFrameHeight - origin.y()));
    const QSize area(std::max(0, client.width() - origin.x()), std::max(0, client.height() - origin.y()));
    // Each scroll bar is shown exactly where the page needs it, the other bar's room counted.
    const QSize page = m_pageHost->size();
    bool down = page.height() > area.height();
    const bool across = page.width() > area.width() - (down ? bar : 0);
    down = down || (across && page.height() > area.height() - bar);
    m_pageArea->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_pageArea->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_pageArea->setGeometry(QRect(origin, area));
}

void CKestrixDlg::SetTopmost(bool topmost)
{
    if (!CanPlaceWindows())
        return;
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, topmost);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
}

void CKestrixDlg::PlaceChildDialog(QWidget* window, int flag)
{
    window->move(ChildDialogPosition(window, flag));
    if (flag == 0)
        window->hide();
}

QPoint CKestrixDlg::ChildDialogPosition(const QWidget* window, int flag) const
{
    const int treeW = m_rcTree.width();
    const int statusH = m_rcStatus.height();
    const QSize outer = flag == 0 ? m_rcInitial : LayoutSize();
    const int W = outer.width();
    const int H = flag == 0 ? outer.height() : outer.height() - 30;
    const int w = window->width();
    const int h = window->height();
    const int x = treeW + 15 + ((w + treeW < W) ? (W - w - treeW) / 2 : 0);
    const int y = statusH + ((h + statusH < H) ? (H - h - statusH) / 2 : 0);
    // In the window's client coordinates, on the page area's contents.
    return QPoint(x, y) - PageAreaOrigin();
}

void CKestrixDlg::OnSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    if (item == m_pSelectedItem)
        return;
    QTreeWidgetItem* leaving = m_pSelectedItem;
    OnTvnSelchanging(leaving);
    m_pSelectedItem = item;

    // One branch open at a time: the item left closes (unless it holds the new one), the new opens.
    if (leaving && leaving->isExpanded()) {
        bool holdsNew = false;
        for (QTreeWidgetItem* p = item; p; p = p->parent())
            holdsNew = holdsNew || p == leaving;
        if (!holdsNew)
            leaving->setExpanded(false);
    }
    if (item && item->childCount() > 0)
        item->setExpanded(true);

    OnTvnSelchanged(item);
}

void CKestrixDlg::OnItemClicked(QTreeWidgetItem* item)
{
    // A click on the selected item opens it when it is closed.
    if (item && item == m_pSelectedItem && item->childCount() > 0 && !item->isExpanded())
        item->setExpanded(true);
}

void CKestrixDlg::OnTvnSelchanging(QTreeWidgetItem* leaving)
{
    if (QWidget* page = PageOf(leaving))
        page->hide();
    if (m_bHelpMode) {
        m_bHelpMode = 0;
        m_editHelp->hide();
        m_btnHelp->setText(platform::LoadStringId(sid::Help));
    }
}

void CKestrixDlg::OnTvnSelchanged(QTreeWidgetItem* item)
{
    m_hParentItem = item ? item->parent() : nullptr;
    m_strSelectedLabel = item ? item->text(0) : QString();

    QWidget* page = nullptr;
    if (item) {
        page = CreatedPageOf(item);
        m_pShownPage = page;
        m_bPageShown = page != nullptr;
        if (page) {
            // The window gets its size (at its place, which no page changes) before the page shows,
            // so that no frame shows the page in a window still sized for the one before; the page
            // is laid out for the room first.
            PlacePageForRoom(page);
            FitWindowToPage(page);
            m_pageArea->horizontalScrollBar()->setValue(0);
            m_pageArea->verticalScrollBar()->setValue(0);
            m_picture->show();

            const bool boardPage = m_nBoardPage >= 0 && page == m_pages[static_cast<size_t>(m_nBoardPage)].window;
            m_radioOldBoard->setText(boardPage ? QStringLiteral("N-517") : QStringLiteral("OLD"));
            m_radioNewBoard->setText(boardPage ? QStringLiteral("C-926") : QStringLiteral("NEW"));
            m_radioOldBoard->setVisible(boardPage);
            m_radioNewBoard->setVisible(boardPage);
            page->show();
            update();
        }
    } else {
        m_pShownPage = nullptr;
    }

    if (m_bPageShown) {
        SetTopmost(false); // a shown page ends the topmost state of the collapsed window
        raise();
    } else {
        Layout(1);
    }

    ShowModelPicture(m_strSelectedLabel);

    if (IModelPage* modelPage = ModelPageOf(page))
        modelPage->OnDialogShown();

    ShowStatusFor(item);
}

void CKestrixDlg::ShowStatusFor(const QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (item->childCount() > 0 || !item->parent())
        UpdateStatusText(item->text(0), QString());
    else
        UpdateStatusText(item->parent()->text(0), item->text(0));
}

void CKestrixDlg::PlacePageForRoom(QWidget* page)
{
    IModelPage* modelPage = ModelPageOf(page);
    if (!modelPage || !modelPage->PlaceForRoom(PageRoom()))
        return;
    // Moved, not hidden and shown again: the page keeps the focus it has.
    page->adjustSize();
    page->move(ChildDialogPosition(page, 0));
}

void CKestrixDlg::FitWindowToPage(const QWidget* page)
{
    if (CanPlaceWindows())
        move(HomePosition());
    const int treeW = m_rcTree.width();
    const int statusH = m_rcStatus.height();
    const int needW = page->width() + treeW + 30;
    const int needH = statusH + page->height() + 30;
    FitWindow(QSize(std::max(needW, m_rcInitial.width()), std::max(needH, m_rcInitial.height())));
    // The window's controls are laid out in the window as shown, within the screen.
    const int W = WindowSize().width();
    const int H = WindowSize().height();
    const int picH = m_rcPicture.height();

    m_tree->resize(treeW, H - picH - 44);
    m_progress->move(0, H - picH - 44);
    m_picture->move(0, H - picH - 32);

    const int helpW = m_btnHelp->width();
    const int newW = m_radioNewBoard->width();
    const int oldW = m_radioOldBoard->width();
    m_btnHelp->move(W - helpW - 10, 0);
    m_radioNewBoard->move(W - helpW - newW - 15, 0);
    m_radioOldBoard->move(W - helpW - newW - oldW - 20, 0);
    m_status->resize(W - treeW - helpW - newW - oldW - 30, m_btnHelp->height());
    if (m_strip->height() < needH)
        m_strip->move(treeW, (std::min(needH, H) - m_strip->height()) / 3);
}

void CKestrixDlg::SetAvailableGeometry(const QRect& area)
{
    m_rcAvailable = area;
    OnRoomChanged();
}

QSize CKestrixDlg::PageRoom() const
{
    const QRect area = AvailableGeometry();
    if (area.isEmpty())
        return QSize(0, 0);
    // The window's margins around the page, as OnTvnSelchanged sizes the window for a page.
    const QPoint home = HomePosition();
    return QSize(area.left() + area.width() - home.x() - m_rcTree.width() - 30,
                 area.top() + area.height() - home.y() - m_rcStatus.height() - 30);
}

void CKestrixDlg::OnRoomChanged()
{
    if (!m_bPageShown || !m_pShownPage)
        return;
    PlacePageForRoom(m_pShownPage);
    FitWindowToPage(m_pShownPage);
    if (m_bHelpMode)
        PlaceChildDialog(m_editHelp, 1);
    ShowStatusFor(m_pSelectedItem); // the status line's new width
}

void CKestrixDlg::OnScreenChanged(QScreen* screen)
{
    if (m_watchedScreen)
        disconnect(m_watchedScreen.data(), &QScreen::availableGeometryChanged, this, nullptr);
    m_watchedScreen = screen;
    if (screen)
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { OnRoomChanged(); });
    OnRoomChanged();
}

void CKestrixDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QWindow* window = windowHandle();
    if (!window || m_watchedScreen == window->screen())
        return;
    connect(window, &QWindow::screenChanged, this, &CKestrixDlg::OnScreenChanged, Qt::UniqueConnection);
    OnScreenChanged(window->screen());
}

void CKestrixDlg::UpdateStatusText(const QString& family, const QString& model)
{
    m_strFamily = family;
    const QString head = platform::LoadStringId(sid::CurrentPrinter) + family;
    const QString tail = model.isEmpty() ? QString() : QLatin1String(" --> ") + model;
    m_strStatusText = head + tail;
    // Where the line is too short, the family goes short and the model stays whole.
    const QFontMetrics metrics = m_status->fontMetrics();
    const int room = m_status->width() - metrics.horizontalAdvance(tail);
    if (room >= metrics.horizontalAdvance(QStringLiteral("…")))
        m_status->setText(metrics.elidedText(head, Qt::ElideRight, room) + tail);
    else
        m_status->setText(metrics.elidedText(m_strStatusText, Qt::ElideLeft, m_status->width()));
}

void CKestrixDlg::Layout(int flag)
{
    const int treeW = m_rcTree.width();
    if (flag == 0) {
        if (CanPlaceWindows()) {
            const QScreen* screen = QGuiApplication::primaryScreen();
            const int screenH = screen ? screen->geometry().height() : 0;
            move(30, (screenH - m_rcInitial.height()) / 3);
        }
        FitWindow(QSize(treeW + 5, m_rcInitial.height()));
        show();
    } else {
        if (m_hParentItem) {
            m_hParentItem->setExpanded(false);
            m_hParentItem->setExpanded(true);
        }
        if (m_pShownPage)
            m_pShownPage->hide();
        FitWindow(QSize(treeW + 5, WindowSize().height()));
    }
    SetTopmost(true);
    m_picture->clear();
    m_hPictureBitmap = QPixmap();
    m_picture->setVisible(theApp.m_bSwfPresent == 0);
    update();
}

QString CKestrixDlg::PictureResourceName(const QString& label)
{
    QString key = label;
    const int slash = key.indexOf('/');
    if (slash >= 0)
        key = key.left(slash);
    if (key.endsWith('i'))
        key.chop(1);
    if (key == QLatin1String("POSA4"))
        key = QStringLiteral("POSA1IV");
    QString series = platform::LoadStringId(sid::Series);
    series.replace(QLatin1String("%s"), QString());
    const int at = series.isEmpty() ? -1 : key.indexOf(series);
    if (at >= 0) {
        key = key.left(at);
        if (key == QLatin1String("POSB2"))
            key = QStringLiteral("POSB5");
    }
    return QStringLiteral("IDB_PNG_") + key.toUpper();
}

void CKestrixDlg::ShowModelPicture(const QString& label)
{
    QFile resource(QStringLiteral(":/PNG/") + PictureResourceName(label));
    QImage image;
    if (resource.open(QIODevice::ReadOnly))
        image = QImage::fromData(resource.readAll()); // any format the decoder reads
    m_hPictureBitmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    if (m_hPictureBitmap.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(m_hPictureBitmap);
}

void CKestrixDlg::SetEditText(const QString& text)
{
    m_strHelpText = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_editHelp->setPlainText(shown);
}

void CKestrixDlg::OnHelp()
{
    m_bHelpMode = !m_bHelpMode;
    if (m_bHelpMode) {
        const bool special = m_strSelectedLabel == QString::fromUtf8(kSpecialLabel);
        PlaceChildDialog(m_editHelp, 1);
        SetEditText(special ? BuiltInChangeLog() : platform::LoadStringId(sid::HelpText));
        m_editHelp->setReadOnly(true);
    }
    m_editHelp->setVisible(m_bHelpMode);
    if (m_pShownPage)
        m_pShownPage->setVisible(!m_bHelpMode);
    m_btnHelp->setText(platform::LoadStringId(m_bHelpMode ? sid::Back : sid::Help));
}

void CKestrixDlg::OnCollapseStrip()
{
    if (m_bPageShown) {
        Layout(1);
        m_bPageShown = 0;
    }
}

void CKestrixDlg::OnOldBoard()
{
    if (g_nBoardVersion != 0) {
        g_nBoardVersion = 0;
        if (IModelPage* page = ModelPageOf(m_pShownPage))
            page->OnHardwareVersionChanged();
    }
}

void CKestrixDlg::OnNewBoard()
{
    if (g_nBoardVersion == 0) {
        g_nBoardVersion = 1;
        if (IModelPage* page = ModelPageOf(m_pShownPage))
            page->OnHardwareVersionChanged();
    }
}

bool CKestrixDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;

    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint cursor = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const QRect strip(m_strip->mapToGlobal(QPoint(0, 0)), m_strip->size());
        m_strip->setVisible(strip.contains(cursor));
        return false;
    }
    case QEvent::Leave:
        if (widget == m_strip)
            m_strip->hide();
        return false;
    case QEvent::MouseButtonRelease:
        if (widget == m_strip && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            OnCollapseStrip();
        return false;
    case QEvent::Polish:
        // A value control of a page gets the focus from a click or the keyboard, never from the
        // wheel passing over it: the wheel changes only a control the operator chose.
        if (IsValueControl(widget) && widget->focusPolicy() == Qt::WheelFocus && m_pageArea->isAncestorOf(widget))
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    case QEvent::Wheel:
        return OnPageWheel(widget, static_cast<QWheelEvent*>(event));
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!IsArrowKey(key->key()))
            return false;
        if (!key->isAutoRepeat()) {
            if (key->key() == kProductionKeys[m_nKeyStep])
                ++m_nKeyStep;
            else
                m_nKeyStep = key->key() == kProductionKeys[0] ? 1 : 0;
            if (m_nKeyStep == 4) {
                m_nKeyStep = 0;
                if (theApp.m_bProductionEdition == 0) {
                    theApp.m_bProductionEdition = 1;
                    AddProductionItems();
                }
            }
        }
        return true;
    }
    default:
        return false;
    }
}

bool CKestrixDlg::OnPageWheel(QWidget* target, QWheelEvent* event)
{
    QWidget* viewport = m_pageArea->viewport();
    if (target != viewport && !viewport->isAncestorOf(target))
        return false;
    // The value control under the wheel: the target or what it is part of (a spin box's edit).
    for (QWidget* w = target; w && w != m_pageHost; w = w->parentWidget()) {
        if (!IsValueControl(w))
            continue;
        if (w->hasFocus())
            return false;
        // Not chosen: the page area scrolls instead, and the control is left as it was.
        QWheelEvent scroll(viewport->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                           event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                           event->phase(), event->inverted(), event->source(), event->pointingDevice());
        QApplication::sendEvent(viewport, &scroll);
        event->accept();
        return true;
    }
    QScrollBar* across = m_pageArea->horizontalScrollBar();
    if (target != viewport || !(event->modifiers() & Qt::ShiftModifier) || across->maximum() <= across->minimum())
        return false;
    // Shift turns the wheel sideways, by as many pixels as a turn scrolls down.
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    across->setValue(across->value() - delta * QApplication::wheelScrollLines() * across->singleStep() / 120);
    event->accept();
    return true;
}

void CKestrixDlg::paintEvent(QPaintEvent* event)
{
    if (!isMinimized() && CanPlaceWindows() && pos() != HomePosition())
        move(HomePosition());
    QDialog::paintEvent(event);
}
