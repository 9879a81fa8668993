// The page's window from its tables: widgets, labels, accessibility, layout and handlers.
#include "pages/frame/CModelPage.h"

#include "core/CKestrixApp.h"
#include "pages/frame/CDateEdit.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CPageCombo.h"
#include "pages/frame/MacEdits.h"
#include "platform/Clock.h"
#include "platform/UiLanguage.h"
#include "ui/CNumberEdit.h"
#include "ui/CSpinButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>

using frame::ControlRow;
using frame::GroupRow;
using frame::Kind;
using frame::On;

namespace {

// The system locale's short date, as the printer's date picker shows it. A two-digit year is
// widened to four: the picker must not guess the century of a factory date.
QString ShortDateFormat()
{
    QString format = platform::SystemLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

// Kinds whose table text is a label in front of the control rather than its own caption.
bool HasSideLabel(Kind kind)
{
    return kind == Kind::Combo || kind == Kind::Edit || kind == Kind::NumberEdit || kind == Kind::IpAddress ||
           kind == Kind::Date || kind == Kind::List || kind == Kind::Progress || kind == Kind::Picture ||
           kind == Kind::Report;
}

// Kinds that take the room their row leaves (the automation panel's status list, report and bar);
// every other control keeps its natural width.
bool TakesRowRoom(Kind kind)
{
    return kind == Kind::List || kind == Kind::Report || kind == Kind::Progress;
}

QString LabelText(const ControlRow& c, bool english)
{
    return frame::Text(english && c.labelEn ? c.labelEn : c.label);
}

// What the wide placement leaves beside the page at least, in pixels.
constexpr int kWideSpare = 32;

// The preview static of the bitmap panel, in pixels.
constexpr int kPictureWidth = 195;
constexpr int kPictureHeight = 150;
// An edit shows this many average characters, or fewer when it takes fewer (but at least the short
// count).
constexpr int kEditChars = 16;
constexpr int kShortEditChars = 4;

} // namespace

void CModelPage::BuildControls()
{
    const bool english = m_table.englishTemplate && !platform::IsChineseUi();

    auto* outer = new QVBoxLayout(this);
    m_columnRow = new QHBoxLayout;
    m_columnRow->setAlignment(Qt::AlignTop);
    outer->addLayout(m_columnRow);
    std::map<std::pair<int, int>, QGridLayout*> sharedPlaces; // (column, slot) -> the shared place
    QHBoxLayout* bottom = nullptr;
    std::vector<QWidget*> footers;

    for (const GroupRow& group : m_table.groups) {
        if (!frame::InLayout(group.flags, english))
            continue;
        QWidget* box = BuildGroup(group, english);
        if (group.place >= 0) {
            const int wide = group.wide == frame::AsStacked ? group.place : group.wide;
            if (group.slot == 0) {
                m_columnGroups.push_back({group.place, group.place, wide, box, nullptr});
                continue;
            }
            // Groups that take turns in one place: one grid cell as tall as the one shown; the
            // column keeps the room the tallest of them needs at its end (TurnsReserve).
            QGridLayout*& shared = sharedPlaces[{group.place, group.slot}];
            if (!shared) {
                shared = new QGridLayout;
                shared->setContentsMargins(0, 0, 0, 0);
                m_columnGroups.push_back({group.place, group.place, wide, nullptr, shared});
            }
            shared->addWidget(box, 0, 0, Qt::AlignTop);
        } else if (group.place == frame::Bottom) {
            if (!bottom) {
                bottom = new QHBoxLayout;
                outer->addLayout(bottom);
            }
            // The status list takes the room left by the panel's fixed parts.
            bottom->addWidget(box, group.rows.size() == 1 && group.inner.empty() ? 1 : 0);
            m_belowColumns.push_back(box);
        } else {
            footers.push_back(box);
        }
    }
    for (QWidget* footer : footers) {
        outer->addWidget(footer);
        m_belowColumns.push_back(footer);
    }
    ArrangeColumns(false);
}

bool CModelPage::HasWidePlacement() const
{
    return std::any_of(m_columnGroups.begin(), m_columnGroups.end(),
                       [](const PlacedGroup& g) { return g.wide != g.declared; });
}

std::vector<const CModelPage::PlacedGroup*> CModelPage::InReadingOrder(bool wide) const
{
    std::vector<const PlacedGroup*> groups;
    for (const PlacedGroup& g : m_columnGroups)
        groups.push_back(&g);
    // Shared out, a column may take groups that the table gives before those of an earlier
    // column: the order down the table's columns is the one the operator reads.
    if (!wide)
        std::stable_sort(groups.begin(), groups.end(),
                         [](const PlacedGroup* a, const PlacedGroup* b) { return a->declared < b->declared; });
    return groups;
}

std::vector<int> CModelPage::StackedColumns() const
{
    std::vector<int> columns;
    for (const PlacedGroup& g : m_columnGroups)
        columns.push_back(g.stacked);
    return columns;
}

bool CModelPage::PlaceForRoom(const QSize& room)
{
    const bool wasWide = m_bWide;
    const std::vector<int> wasStacked = StackedColumns();
    if (HasWidePlacement()) {
        // Measured as laid out: the columns' widths depend on what stands in them.
        ArrangeColumns(true);
        const QSize wide = sizeHint();
        // Side by side only where the page fits whole, with room to spare across: a page that fits
        // to the pixel scrolls sideways as soon as a font or style is a little wider than measured.
        if (wide.width() + kWideSpare <= room.width() && wide.height() <= room.height())
            return !wasWide;
    }
    ShareOutColumns(QSize(room.width() - kWideSpare, room.height()));
    if (m_bWide || StackedColumns() != wasStacked)
        ArrangeColumns(false);
    return m_bWide != wasWide || StackedColumns() != wasStacked;
}

QSize CModelPage::PlaceSize(const PlacedGroup& g) const
{
    if (g.box) {
        const QWidgetItem item(g.box);
        return item.isEmpty() ? QSize() : item.sizeHint();
    }
    // The groups of a shared place take turns: the place needs the largest of them.
    QSize size;
    for (int i = 0; i < g.shared->count(); ++i) {
        if (const QWidget* box = g.shared->itemAt(i)->widget())
            size = size.expandedTo(box->sizeHint().expandedTo(box->minimumSize()).boundedTo(box->maximumSize()));
    }
    return size;
}

void CModelPage::ShareOutColumns(const QSize& room)
{
    // The groups in the order the operator reads the table's stacked columns: down the first
    // column, then down the next.
    std::vector<PlacedGroup*> read;
    for (PlacedGroup& g : m_columnGroups)
        read.push_back(&g);
    std::stable_sort(read.begin(), read.end(),
                     [](const PlacedGroup* a, const PlacedGroup* b) { return a->declared < b->declared; });
    std::vector<int> columnNumbers;
    for (const PlacedGroup* g : read)
        if (columnNumbers.empty() || columnNumbers.back() != g->declared)
            columnNumbers.push_back(g->declared);
    const size_t count = read.size();
    const size_t columnCount = columnNumbers.size();
    const int roomWidth = room.width();
    const int roomHeight = room.height();
    if (columnCount == 0)
        return;

    std::vector<QSize> sizes;
    for (const PlacedGroup* g : read)
        sizes.push_back(PlaceSize(*g));
    // The layouts' spacings and what stands beside the columns' row (the row under the columns and
    // the footers) as the page's layout has them.
    // The style may space groups and columns otherwise than the layouts' spacing() says: the
    // spacings are taken from the columns as they stand.
    auto* pageLayout = static_cast<QBoxLayout*>(layout());
    int across = std::max(0, m_columnRow->spacing());
    int down = across;
    int standingWidth = 0;
    for (int c = 0; c < m_columnRow->count(); ++c) {
        QLayout* column = m_columnRow->itemAt(c)->layout();
        if (!column)
            continue;
        standingWidth += column->sizeHint().width();
        int groupsHeight = 0;
        int groups = 0;
        for (int i = 0; i < column->count(); ++i) {
            QLayoutItem* item = column->itemAt(i);
            groupsHeight += item->sizeHint().height();
            groups += item->isEmpty() ? 0 : 1;
        }
        if (groups > 1)
            down = (column->sizeHint().height() - groupsHeight) / (groups - 1);
    }
    if (m_columnRow->count() > 1)
        across = (m_columnRow->sizeHint().width() - standingWidth) / (m_columnRow->count() - 1);
    int besideWidth = 0;
    for (int i = 0; i < pageLayout->count(); ++i)
        if (pageLayout->itemAt(i)->layout() != m_columnRow)
            besideWidth = std::max(besideWidth, pageLayout->itemAt(i)->sizeHint().width());
    const QMargins margins = pageLayout->contentsMargins();

    // A share: the first group of each column after the first, in reading order. The page's width,
    // its tallest and its shortest column for a share.
    const auto measure = [&](const std::vector<size_t>& starts, int& width, int& tallest, int& shortest) {
        const size_t columns = starts.size() + 1;
        int columnsWidth = across * static_cast<int>(columns - 1);
        tallest = 0;
        shortest = std::numeric_limits<int>::max();
        for (size_t c = 0; c < columns; ++c) {
            const size_t from = c == 0 ? 0 : starts[c - 1];
            const size_t to = c + 1 == columns ? count : starts[c];
            int columnWidth = 0;
            int height = 0;
            int shown = 0;
            for (size_t i = from; i < to; ++i) {
                if (sizes[i].isEmpty())
                    continue;
                columnWidth = std::max(columnWidth, sizes[i].width());
                height += sizes[i].height() + (shown++ ? down : 0);
            }
            columnsWidth += columnWidth;
            tallest = std::max(tallest, height);
            shortest = std::min(shortest, height);
        }
        width = margins.left() + margins.right() + std::max(columnsWidth, besideWidth);
    };

    std::vector<size_t> declared;
    for (size_t i = 1; i < count; ++i)
        if (read[i]->declared != read[i - 1]->declared)
            declared.push_back(i);
    std::vector<size_t> best = declared;
    int declaredWidth = 0;
    int bestTallest = 0;
    int bestShortest = 0;
    measure(declared, declaredWidth, bestTallest, bestShortest);

    // What stands under the columns takes the same height whatever the share.
    const int besideHeight = pageLayout->sizeHint().height() - m_columnRow->sizeHint().height();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    // Every way of cutting the reading order into `columns` runs, none empty, that fits the room
    // across (or, with `asWideAsTable`, is no wider than the table's columns): the one whose
    // tallest column is the shortest wins, of those the one whose shortest column is the tallest
    // (no column left nearly empty); the share found before on a tie.
    const auto tryShares = [&](size_t columns, bool asWideAsTable) {
        std::vector<size_t> starts(columns - 1);
        const std::function<void(size_t, size_t)> tryFrom = [&](size_t column, size_t from) {
            if (column + 1 == columns) {
                int width = 0;
                int tallest = 0;
                int shortest = 0;
                measure(starts, width, tallest, shortest);
                // A page that scrolls down gives the scroll bar room across.
                const int needed = width + (besideHeight + tallest > roomHeight ? scrollBar : 0);
                const bool fits = needed <= roomWidth || (asWideAsTable && width <= declaredWidth);
                if (fits && (tallest < bestTallest || (tallest == bestTallest && shortest > bestShortest &&
                                                                  starts.size() == best.size()))) {
                    best = starts;
                    bestTallest = tallest;
                    bestShortest = shortest;
                }
                return;
            }
            for (size_t start = from + 1; start + (columns - 1 - column) <= count; ++start) {
                starts[column] = start;
                tryFrom(column + 1, start);
            }
        };
        tryFrom(0, 0);
    };
    // As many columns as the table has. A group that joins a column widens it to the group's
    // width: a share may not make the page wider than the room leaves (or than the table's columns
    // make it where even they do not fit).
    tryShares(columnCount, true);
    // A page that would still scroll down takes one column more where the room has it across.
    if (besideHeight + bestTallest > roomHeight && count > columnCount) {
        tryShares(columnCount + 1, false);
        if (best.size() == columnCount)
            columnNumbers.push_back(columnNumbers.back() + 1);
    }

    for (size_t c = 0; c <= best.size(); ++c) {
        const size_t from = c == 0 ? 0 : best[c - 1];
        const size_t to = c == best.size() ? count : best[c];
        for (size_t i = from; i < to; ++i)
            read[i]->stacked = columnNumbers[c];
    }
}

namespace {

// The room a column keeps at its end for the groups that take turns in its shared places: what
// the largest of a place's groups needs beyond the one shown (and as wide as the widest), so that
// the page keeps its size whichever is shown, while the groups under the shown one follow it
// without a gap.
class TurnsReserve : public QLayoutItem {
public:
    TurnsReserve(std::vector<QGridLayout*> places, int spacing) : m_places(std::move(places)), m_spacing(spacing) {}

    QSize sizeHint() const override
    {
        QSize size;
        for (const QGridLayout* place : m_places) {
            QSize largest;
            int shown = -1; // none: the place with its spacing is gone from the column
            for (int i = 0; i < place->count(); ++i) {
                const QWidget* box = place->itemAt(i)->widget();
                if (!box)
                    continue;
                const QSize hint = box->sizeHint().expandedTo(box->minimumSize()).boundedTo(box->maximumSize());
                largest = largest.expandedTo(hint);
                if (!box->isHidden())
                    shown = std::max(shown, hint.height());
            }
            size.setWidth(std::max(size.width(), largest.width()));
            size.setHeight(size.height() + (shown < 0 ? largest.height() + m_spacing : largest.height() - shown));
        }
        return size;
    }
    QSize minimumSize() const override { return sizeHint(); }
    QSize maximumSize() const override { return sizeHint(); }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Like a spacer: no spacing of the column's before it.
    bool isEmpty() const override { return true; }
    void setGeometry(const QRect& rect) override { m_rect = rect; }
    QRect geometry() const override { return m_rect; }

private:
    std::vector<QGridLayout*> m_places;
    int m_spacing = 0;
    QRect m_rect;
};

} // namespace

void CModelPage::ArrangeColumns(bool wide)
{
    // The old columns go with their stretches; the groups and the shared places stay as they are.
    while (QLayoutItem* item = m_columnRow->takeAt(0)) {
        if (QLayout* column = item->layout()) {
            while (QLayoutItem* inColumn = column->takeAt(0)) {
                if (!inColumn->layout()) // a shared place is kept (takeAt gave it up)
                    delete inColumn;
            }
        }
        delete item;
    }
    std::map<int, QVBoxLayout*> columns;
    std::map<int, std::vector<QGridLayout*>> sharedPlaces;
    for (const PlacedGroup* placed : InReadingOrder(wide)) {
        const PlacedGroup& g = *placed;
        const int place = wide ? g.wide : g.stacked;
        QVBoxLayout*& column = columns[place];
        if (!column)
            column = new QVBoxLayout;
        if (g.shared) {
            column->addLayout(g.shared);
            sharedPlaces[place].push_back(g.shared);
        } else {
            column->addWidget(g.box);
        }
    }
    for (auto& [place, column] : columns) {
        m_columnRow->addLayout(column);
        if (sharedPlaces.count(place))
            column->addItem(new TurnsReserve(sharedPlaces[place], std::max(0, column->spacing())));
        column->addStretch(1);
    }
    // The page's own layout keeps its size hint until it is told: the page is measured next.
    layout()->invalidate();
    m_bWide = wide;
    OrderTabs();
}

void CModelPage::OrderTabs()
{
    // The groups as the operator reads them.
    std::vector<QWidget*> groups;
    std::map<int, std::vector<const PlacedGroup*>> columns;
    for (const PlacedGroup* g : InReadingOrder(m_bWide))
        columns[m_bWide ? g->wide : g->stacked].push_back(g);
    for (const auto& [place, column] : columns) {
        for (const PlacedGroup* g : column) {
            if (g->box) {
                groups.push_back(g->box);
                continue;
            }
            for (int i = 0; i < g->shared->count(); ++i)
                if (QWidget* box = g->shared->itemAt(i)->widget())
                    groups.push_back(box);
        }
    }
    groups.insert(groups.end(), m_belowColumns.begin(), m_belowColumns.end());

    // Each group's controls keep their order among themselves: the chain's as it stands. A control
    // that hands its focus on (a compound's inner part) is not a stop of its own.
    std::map<QWidget*, std::vector<QWidget*>> stops;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !isAncestorOf(w))
            continue;
        QWidget* group = w;
        while (group->parentWidget() && group->parentWidget() != this)
            group = group->parentWidget();
        stops[group].push_back(w);
    }
    QWidget* previous = nullptr;
    for (QWidget* group : groups) {
        for (QWidget* w : stops[group]) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
}

QWidget* CModelPage::BuildGroup(const GroupRow& group, bool english)
{
    const QString caption = frame::Text(english && group.captionEn ? group.captionEn : group.caption);
    QWidget* box = nullptr;
    if (group.place == frame::Footer && caption.isEmpty()) {
        box = new QWidget(this);
    } else {
        auto* frameBox = new QGroupBox(caption, this);
        frameBox->setAccessibleName(caption);
        box = frameBox;
    }
    if (group.id != 0) {
        box->setObjectName(QString::number(group.id));
        box->setAccessibleDescription(QString::number(group.id));
    }

    auto* layout = new QHBoxLayout(box);
    if (group.place == frame::Footer)
        layout->setContentsMargins(0, 0, 0, 0);
    for (const GroupRow& inner : group.inner) {
        if (!frame::InLayout(inner.flags, english))
            continue;
        QWidget* innerBox = BuildGroup(inner, english);
        innerBox->setParent(box);
        layout->addWidget(innerBox, 0, Qt::AlignTop);
    }

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const std::vector<ControlRow>& tableRow : group.rows) {
        // The row as this layout has it.
        std::vector<std::reference_wrapper<const ControlRow>> controls;
        for (const ControlRow& c : tableRow)
            if (frame::InLayout(c.flags, english))
                controls.push_back(c);
        if (controls.empty())
            continue;
        // A control without a label of its own is named after the row's first label, else the row's
        // first caption, else the group.
        QString rowName;
        for (const ControlRow& c : controls) {
            if (HasSideLabel(c.kind) && c.label) {
                rowName = LabelText(c, english);
                break;
            }
        }
        for (const ControlRow& c : controls) {
            if (rowName.isEmpty() && (c.kind == Kind::Button || c.kind == Kind::Check || c.kind == Kind::Radio) &&
                c.label)
                rowName = LabelText(c, english);
        }
        if (rowName.isEmpty())
            rowName = caption;
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        QButtonGroup* radios = nullptr; // the row's radios exclude each other
        bool fillsRow = false;
        for (size_t i = 0; i < controls.size(); ++i) {
            const ControlRow& c = controls[i];
            QWidget* widget = CreateControl(c, english, rowName);
            widget->setParent(box);
            QLabel* label = nullptr;
            if (HasSideLabel(c.kind) && c.label) {
                label = new QLabel(LabelText(c, english), box);
                label->setBuddy(widget);
                if (c.labelId)
                    label->setObjectName(QString::number(c.labelId));
                if (i == 0)
                    grid->addWidget(label, row, 0);
                else
                    line->addWidget(label);
            }
            if (i == 0 && !label) {
                // A row that does not start with a label uses the label column as well.
                grid->addLayout(line, row, 0, 1, 2);
            }
            // Controls keep their natural width; only a list, a report or a progress bar takes the
            // room the row leaves.
            const bool fills = TakesRowRoom(c.kind);
            fillsRow = fillsRow || fills;
            line->addWidget(widget, fills ? 1 : 0);
            if (c.kind == Kind::Radio) {
                if (!radios)
                    radios = new QButtonGroup(box);
                radios->addButton(static_cast<QAbstractButton*>(widget));
            }
            // The production edition can only be switched on, never off: what it shows at the
            // page's building stays right for the run.
            const bool productionHidden = (c.flags & frame::ProductionOnly) && !theApp.m_bProductionEdition.load();
            if ((c.flags & frame::Hidden) || productionHidden) {
                widget->hide();
                if (label)
                    label->hide();
            }
            m_controls[c.id] = Entry{&c, widget, label};
            ConnectControl(c, widget);
        }
        if (!fillsRow)
            line->addStretch(1);
        if (!line->parent())
            grid->addLayout(line, row, 1);
        ++row;
    }
    layout->addLayout(grid, 1);
    return box;
}

QWidget* CModelPage::CreateControl(const ControlRow& c, bool english, const QString& fallbackName)
{
    QWidget* widget = nullptr;
    QString name = LabelText(c, english);
    switch (c.kind) {
    case Kind::Combo: {
        auto* combo = new CPageCombo(this);
        const std::vector<const char*>& items = english && !c.itemsEn.empty() ? c.itemsEn : c.items;
        for (const char* item : items)
            combo->addItem(frame::Text(item));
        // As wide as its widest item (a code page's name included): the operator reads it whole.
        combo->SetWidthFromItems();
        widget = combo;
        break;
    }
    case Kind::Edit:
    case Kind::NumberEdit: {
        QLineEdit* edit = c.kind == Kind::NumberEdit ? new CNumberEdit(this) : new QLineEdit(this);
        const QFontMetrics metrics(edit->font());
        if (c.flags & frame::Centered) {
            frame::CenterOctetText(edit);
        } else {
            // Room for sixteen characters, as long as the pages' default texts, or for as many as
            // the edit takes when that is fewer (at least a short number's).
            const int chars = c.maxLength > 0 ? std::clamp(c.maxLength, kShortEditChars, kEditChars) : kEditChars;
            edit->setFixedWidth(metrics.averageCharWidth() * chars + 16);
        }
        if (c.flags & frame::UpperCase)
            frame::KeepUpperCase(edit); // typed and programmatically set letters alike
        if (c.flags & frame::Digits) {
            // Only digits can be typed or pasted.
            static const QRegularExpression digits(QStringLiteral("[0-9]*"));
            edit->setValidator(new QRegularExpressionValidator(digits, edit));
        }
        if (c.maxLength > 0)
            edit->setMaxLength(c.maxLength);
        widget = edit;
        break;
    }
    case Kind::Check:
        widget = new QCheckBox(name, this);
        break;
    case Kind::Button: {
        auto* button = new QPushButton(name, this);
        button->setAutoDefault(false); // no default buttons on a page
        button->setDefault(false);
        widget = button;
        break;
    }
    case Kind::Static: {
        auto* label = new QLabel(name, this);
        if (c.flags & frame::Note) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, QColor(182, 12, 12));
            label->setPalette(palette);
        }
        widget = label;
        break;
    }
    case Kind::IpAddress:
        widget = new CIpAddressCtrl(this);
        break;
    case Kind::Date: {
        auto* date = new CDateEdit(platform::WallClock::Now().date(), this);
        date->setDisplayFormat(ShortDateFormat());
        widget = date;
        break;
    }
    case Kind::List: {
        auto* list = new QListWidget(this);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->setMinimumHeight(QFontMetrics(list->font()).height() * 6);
        widget = list;
        break;
    }
    case Kind::Progress: {
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        widget = bar;
        break;
    }
    case Kind::Picture: {
        auto* picture = new QLabel(this);
        picture->setFrameShape(QFrame::Box);
        picture->setFrameShadow(QFrame::Sunken);
        // The preview's inside (its client area) has the static's size; the frame goes around it.
        picture->setFixedSize(kPictureWidth + 2 * picture->frameWidth(), kPictureHeight + 2 * picture->frameWidth());
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = picture;
        break;
    }
    case Kind::Spin:
        widget = new CSpinButton(this);
        break;
    case Kind::Radio:
        widget = new QRadioButton(name, this);
        break;
    case Kind::Report:
        widget = CreateReport(c);
        break;
    }

    // A button, check box, radio or static that shows its own caption is announced by its current text
    // (Qt's default), so a caption the page changes later is never read out stale. Only a control
    // without a caption of its own gets a fixed name: its label's text, or the table's name.
    const bool ownCaption =
        (c.kind == Kind::Button || c.kind == Kind::Check || c.kind == Kind::Radio || c.kind == Kind::Static) && !c.name
        && !name.isEmpty() && !(c.kind == Kind::Static && name == QStringLiteral("-"));
    if (c.name)
        name = frame::Text(c.name);
    else if (name.isEmpty() || (c.kind == Kind::Static && name == QStringLiteral("-")))
        name = fallbackName;
    widget->setObjectName(QString::number(c.id));
    if (!ownCaption)
        widget->setAccessibleName(name);
    widget->setAccessibleDescription(QString::number(c.id));
    if (c.flags & (frame::Disabled | frame::NotBuilt))
        widget->setEnabled(false);
    return widget;
}

void CModelPage::ConnectControl(const ControlRow& c, QWidget* widget)
{
    const int id = c.id;
    if (auto* combo = qobject_cast<CPageCombo*>(widget)) {
        if (c.on != On::None)
            connect(combo, &QComboBox::activated, this, [this, &c] { Dispatch(c); });
        if (c.on == On::PortType)
            connect(combo, &CPageCombo::dropDown, this, &CModelPage::OnDropdownPortType);
        if (c.dropWidth > 0)
            connect(combo, &CPageCombo::dropDown, this, [this, id] { OnDropdownSetWidth(id); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (c.on != On::None)
            connect(edit, &QLineEdit::textEdited, this, [this, &c] { Dispatch(c); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (c.on != On::None)
            connect(button, &QAbstractButton::clicked, this, [this, &c] { Dispatch(c); });
    } else if (auto* report = qobject_cast<QTableWidget*>(widget)) {
        ConnectReport(c, report);
    } else if (auto* spin = qobject_cast<CSpinButton*>(widget)) {
        // The step travels with the notification, so it does not go through Dispatch.
        if (c.on == On::OffsetSpin)
            connect(spin, &CSpinButton::deltaPos, this, &CModelPage::OnDeltaposOffsetSpin);
    }
}

void CModelPage::Dispatch(const ControlRow& c)
{
    switch (c.on) {
    case On::None: break;
    case On::PortType: OnSelchangePortType(); break;
    case On::BaudRate: OnSelchangeBaudRate(); break;
    case On::SerialParam: OnSelchangeSerialParam(c.id); break;
    case On::SubSetting: OnSelchangeSerialParam(c.id, c.pair); break;
    case On::Language: OnSelchangeLanguage(); break;
    case On::SettingCombo: OnSelchangeSettingCombo(c.id); break;
    case On::EnableEdit: OnSelchangeEnableEdit(c.id); break;
    case On::SettingEdit: OnChangeSettingEdit(c.id); break;
    case On::BtSwitch: OnSelchangeBtSwitch(); break;
    case On::MacMode: OnSelchangeMacMode(); break;
    case On::MacEditChange: OnMacEditChange(c.id); break;
    case On::DefaultSettings: OnDefaultSettings(); break;
    case On::SetSettings: OnSetSettings(); break;
    case On::CheckLptPort: OnCheckLptPort(); break;
    case On::BitmapPos: OnBitmapPosChange(); break;
    case On::BrowseBitmap: OnBrowseBitmap(); break;
    case On::DownloadBitmap: OnDownloadBitmap(); break;
    case On::PrintNvBitmap: OnPrintNvBitmap(); break;
    case On::PrintTest: OnPrintTest(); break;
    case On::PrintSelfTest: OnPrintSelfTest(); break;
    case On::ClearPaperDistance: OnClearPaperDistance(); break;
    case On::BrowseSendFile: OnBrowseSendFile(); break;
    case On::SendFile: OnSendFile(); break;
    case On::GetNetParams: OnGetNetParams(); break;
    case On::SetNetParams: OnSetNetParams(); break;
    case On::RandomMac: OnRandomMac(); break;
    case On::ClearCounters: OnClearMaintenanceCounters(); break;
    case On::DownloadCodeTable: OnDownloadCodeTable(); break;
    case On::Model: OnSelchangeModel(); break;
    case On::EnableGroup: OnSelchangeEnableGroup(c.id); break;
    case On::StartAutomation: OnStartAutomation(); break;
    case On::StopAutomation: OnStopAutomation(); break;
    case On::DailyTotal: OnDailyTotal(); break;
    case On::CustomerLabelTest: OnCustomerLabelTest(); break;
    case On::SensorTest: OnSensorTest(); break;
    case On::OffsetSpin: break; // connected with its step (ConnectControl)
    case On::Page: {
        // A page command may wait in a modal loop, inside which the page can go away (with `c`).
        const QPointer<CModelPage> alive(this);
        OnPageCommand(c.id);
        if (alive)
            MarkSetting(c);
        break;
    }
    }
}
