// The frame's life cycle, controls by id, timers, the Enter key and small helpers.
#include "pages/frame/CModelPage.h"

#include "core/CKestrixApp.h"
#include "core/IMainWindowServices.h"
#include "pages/frame/CEnterKeyTracker.h"
#include "pages/frame/CIpAddressCtrl.h"
#include "pages/frame/CPageCombo.h"
#include "parsers/DecimalText.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/StringTable.h"
#include "platform/Clock.h"
#include "res/StringIds.h"
#include "ui/CDialog_Wait.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimerEvent>

#include <algorithm>

CModelPage::CModelPage(const frame::PageTable& table, QWidget* parent)
    : QWidget(parent)
    , m_modelType(table.modelType)
    , m_table(table)
{
    // The page's test logo; a missing file leaves the page without one.
    if (table.testBitmap)
        m_port.LoadTestLogo(QString::fromUtf8(table.testBitmap));
    m_bEnterPressed = 0;
}

CModelPage::~CModelPage()
{
    StopAutomation();
    StopJob();
    StopWorker();
}

void CModelPage::StopWorker()
{
    // A job still running ends its waits at once, even a write the printer has stopped taking; the
    // wait box it runs behind goes with the page.
    m_workerStop.Request();
    if (IsWorkerRunning())
        m_port.AbortPendingIo();
    if (m_pWaitDlg)
        m_pWaitDlg->reject();
    JoinWorker();
}

void CModelPage::Create()
{
    if (m_bCreated)
        return;
    m_bCreated = true;
    CEnterKeyTracker::Install();
    BuildControls();
    // A page adopted at start-up offers the factory date of that day, whenever it is built.
    if (m_adoptionDate.isValid()) {
        for (const auto& [id, entry] : m_controls)
            if (QDateEdit* date = qobject_cast<QDateEdit*>(entry.widget))
                date->setDate(m_adoptionDate);
    }
    OnInitDialog();
}

bool CModelPage::event(QEvent* event)
{
    // The main window adopts every listed page at start-up (its first parent) but builds a page's
    // window only when the page is first needed: shown, sent a message, driven by the automation
    // (EnsureCreated). Building 65 windows at start-up took most of the start-up time and memory.
    // What building the window at start-up did that can be seen without showing the page happens
    // here instead, so that a page gives the same results whenever it is built:
    // - the port listing of OnInitDialog fills the shared port-name caches (theApp's COM, LPT and
    //   USB lists); built later, the page lists its ports from those caches (InitPortCombo(0)),
    //   so it offers the ports found at start-up, as before;
    // - the factory date's default is the day of start-up (Create).
    // The constructor still loads the test logo file at start-up, as before (the day's counts are
    // the day log's, restored once by the main window). Nothing else of OnInitDialog leaves the page: the controls'
    // start values, the model defaults (system locale, edition) and the automation panel are the
    // page's own, and the main window's board-revision radios do not depend on it.
    if (event->type() == QEvent::ParentChange && parentWidget() && !m_bCreated && !m_bAdopted) {
        m_bAdopted = true;
        m_adoptionDate = platform::WallClock::Now().date();
        ListPortNames(false);
    }
    return QWidget::event(event);
}

QStringList CModelPage::ListPortNames(bool refresh)
{
    const unsigned kinds = m_table.ports;
    QStringList names;
    if (m_table.serialNamesFromCache) {
        m_port.ListAllPort(names, false, kinds & frame::PortsCom, false, false, false, 0);
        m_port.ListAllPort(names, refresh, false, kinds & frame::PortsLpt, kinds & frame::PortsUsb,
                           kinds & frame::PortsNet, 0);
        return names;
    }
    m_port.ListAllPort(names, refresh, kinds & frame::PortsCom, kinds & frame::PortsLpt, kinds & frame::PortsUsb,
                       kinds & frame::PortsNet, 0);
    return names;
}

bool CModelPage::OnInitDialog()
{
    InitPortCombo(0);
    OnSelchangePortType();
    InitOrDefault(1);
    m_strTestCount = m_table.defaultTestCount;
    UpdateData(false);
    return true;
}

// --- Controls by id ---

QWidget* CModelPage::GetDlgItem(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.widget;
}

CPageCombo* CModelPage::ComboCtrl(int id) const
{
    return qobject_cast<CPageCombo*>(GetDlgItem(id));
}

QLineEdit* CModelPage::EditCtrl(int id) const
{
    return qobject_cast<QLineEdit*>(GetDlgItem(id));
}

QAbstractButton* CModelPage::ButtonCtrl(int id) const
{
    return qobject_cast<QAbstractButton*>(GetDlgItem(id));
}

CIpAddressCtrl* CModelPage::IpCtrl(int id) const
{
    return qobject_cast<CIpAddressCtrl*>(GetDlgItem(id));
}

QDateEdit* CModelPage::DateCtrl(int id) const
{
    return qobject_cast<QDateEdit*>(GetDlgItem(id));
}

QListWidget* CModelPage::ListCtrl(int id) const
{
    return qobject_cast<QListWidget*>(GetDlgItem(id));
}

QProgressBar* CModelPage::ProgressCtrl(int id) const
{
    return qobject_cast<QProgressBar*>(GetDlgItem(id));
}

QLabel* CModelPage::StaticCtrl(int id) const
{
    return qobject_cast<QLabel*>(GetDlgItem(id));
}

QTableWidget* CModelPage::ReportCtrl(int id) const
{
    return qobject_cast<QTableWidget*>(GetDlgItem(id));
}

QLabel* CModelPage::LabelOf(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.label;
}

const frame::ControlRow* CModelPage::RowOf(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.row;
}

std::vector<int> CModelPage::ControlIds() const
{
    std::vector<int> ids;
    for (const auto& [id, entry] : m_controls)
        ids.push_back(id);
    return ids;
}

int CModelPage::IndexOf(int id) const
{
    if (const CPageCombo* combo = ComboCtrl(id))
        return combo->currentIndex();
    if (const QListWidget* list = ListCtrl(id))
        return list->currentRow();
    if (const QTableWidget* report = ReportCtrl(id))
        return report->currentRow();
    return -1;
}

bool CModelPage::IsChecked(int id) const
{
    const QAbstractButton* button = ButtonCtrl(id);
    return button && button->isCheckable() && button->isChecked();
}

void CModelPage::EnableControl(int id, bool enable)
{
    const auto it = m_controls.find(id);
    if (it == m_controls.end())
        return;
    const bool notBuilt = (it->second.row->flags & frame::NotBuilt) != 0;
    it->second.widget->setEnabled(enable && !notBuilt);
}

void CModelPage::ShowControl(int id, bool show)
{
    const auto it = m_controls.find(id);
    if (it == m_controls.end())
        return;
    it->second.widget->setVisible(show);
    if (it->second.label)
        it->second.label->setVisible(show);
}

void CModelPage::SetIndex(int id, int index)
{
    if (CPageCombo* combo = ComboCtrl(id))
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void CModelPage::SetCheck(int id, bool checked)
{
    QAbstractButton* button = ButtonCtrl(id);
    if (!button)
        return;
    QButtonGroup* radios = button->group();
    if (!checked && radios && radios->exclusive()) {
        // A program may uncheck the checked radio of a row, which an operator cannot.
        radios->setExclusive(false);
        button->setChecked(false);
        radios->setExclusive(true);
        return;
    }
    button->setChecked(checked);
}

void CModelPage::SetWindowText(int id, const QString& text)
{
    QWidget* w = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
        edit->setCursorPosition(0); // the text is shown from its start
    }
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* ip = qobject_cast<CIpAddressCtrl*>(w))
        ip->SetText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
}

void CModelPage::LimitText(int id, int chars)
{
    // QLineEdit's default length limit, its largest, stands for "no limit".
    constexpr int kNoLimit = 32767;
    if (QLineEdit* edit = EditCtrl(id))
        edit->setMaxLength(chars > 0 ? chars : kNoLimit);
}

PageState CModelPage::TakeSnapshot() const
{
    PageState s;
    s.portKind = SelectedPortKind();
    s.boardVersion = g_nBoardVersion.load();
    for (const auto& [id, entry] : m_controls) {
        PageState::Control& c = s[id];
        QWidget* w = entry.widget;
        c.enabled = w->isEnabledTo(const_cast<CModelPage*>(this));
        c.visible = w->isVisibleTo(const_cast<CModelPage*>(this));
        if (auto* combo = qobject_cast<CPageCombo*>(w)) {
            c.index = combo->currentIndex();
            c.text = combo->currentText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            c.text = edit->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            c.checked = button->isCheckable() && button->isChecked();
            c.text = button->text();
        } else if (auto* ip = qobject_cast<CIpAddressCtrl*>(w)) {
            c.text = ip->Text();
        } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
            c.date = date->date();
            c.text = date->text();
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            c.index = list->currentRow();
        } else if (auto* report = qobject_cast<QTableWidget*>(w)) {
            c.index = report->currentRow();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            c.text = label->text();
        }
    }
    return s;
}

void CModelPage::UpdateData(bool save)
{
    DoDataExchange(save);
}

void CModelPage::DoDataExchange(bool save)
{
    if (QLineEdit* count = EditCtrl(Ids().countEdit)) {
        if (save)
            m_strTestCount = count->text();
        else
            count->setText(m_strTestCount);
    }
    // These combos exchange their index with their model default, so every save makes the
    // operator's current choice the default that the marking compares with.
    for (const auto& [id, entry] : m_controls) {
        if (!(entry.row->flags & frame::DefaultExchange))
            continue;
        if (save)
            m_defaults[id] = IndexOf(id);
        else
            SetIndex(id, DefaultIndex(id));
    }
}

void CModelPage::ModelDefaults(bool)
{
}

void CModelPage::OnPageCommand(int)
{
}

// --- Timers: set and killed on the GUI thread; the worker asks for them through queued calls ---

void CModelPage::SetTimer(int id, int elapseMs)
{
    KillTimer(id);
    const int realMs = elapseMs > 0 ? static_cast<int>(platform::Clock::ScaledMs(elapseMs)) : 0;
    m_timers[id] = startTimer(realMs);
}

void CModelPage::KillTimer(int id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    killTimer(it->second);
    m_timers.erase(it);
}

void CModelPage::timerEvent(QTimerEvent* event)
{
    for (const auto& [id, qtId] : m_timers) {
        if (qtId == event->timerId()) {
            OnTimer(id);
            return;
        }
    }
    QWidget::timerEvent(event);
}

// --- The Enter key ---

void CModelPage::OnEnterKeyPress()
{
    m_bEnterKeyDown = true;
}

void CModelPage::OnEnterKeyRelease()
{
    // Only the release of a press the page saw: the release that follows an Enter which dismissed
    // a message box must not open another one.
    if (!m_bEnterKeyDown)
        return;
    m_bEnterKeyDown = false;
    switch (m_table.enterKey) {
    case frame::EnterKey::Forward:
        break;
    case frame::EnterKey::BoxAndFlag:
        ShowPlainMessage(QStringLiteral("123"));
        m_bEnterPressed = 1;
        break;
    case frame::EnterKey::Flag:
        m_bEnterPressed = 1;
        break;
    }
}

// --- Helpers ---

int CModelPage::LanguageIndexForLocale(int lcid)
{
    if (lcid == 1033)
        return 1;
    if (lcid == 1028)
        return 3;
    return 2;
}

QString CModelPage::FactoryDateText(const QDate& date)
{
    const int y = date.isValid() ? date.year() % 10 : 0;
    const int m = date.isValid() ? date.month() : 0;
    // "%d0%d" for months 1-9, "%d%d" from October on.
    return QString::number(y) + (m < 10 ? QStringLiteral("0") : QString()) + QString::number(m);
}

int CModelPage::AnsiLength(const QString& text)
{
    return platform::GbkLength(text);
}

int CModelPage::DecimalValue(const QString& text)
{
    return parsers::LeadingDecimal(text.toStdString());
}

int CModelPage::ShowPageMessage(const QString& text)
{
    return platform::XMessageBox(this, text, platform::LoadStringId(sid::Prompt), platform::MB_OK,
                                 &theApp.m_msgBoxParams);
}

int CModelPage::ShowPlainMessage(const QString& text)
{
    return platform::MessageBox(this, text, QCoreApplication::applicationName());
}

QString CModelPage::FileDialogFilter(const QString& filter)
{
    // "text|pattern|text|pattern||": each pair becomes "text (patterns)", unless the text already
    // ends with its patterns in brackets.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts[i];
        if (text.isEmpty() && parts[i + 1].isEmpty())
            break;
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        const QString bracketed = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        out << (text.endsWith(bracketed) ? text : text + QLatin1Char(' ') + bracketed);
    }
    return out.join(QStringLiteral(";;"));
}
