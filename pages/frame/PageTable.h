#pragma once
#include <QString>

#include <array>
#include <vector>

// The declaration of a model page: its controls with labels, items and model defaults, their
// groups, and the constants of the page. The frame (CModelPage) builds the widgets, the layout and
// the default and marking logic from it; what is not data (the wire order of the batch, the input
// checks, defaults that depend on the system) is plain C++ in the page.
namespace automation {
struct AutomationForm;
}

namespace frame {

enum class Kind {
    Combo,     // drop-down list
    Edit,      // one-line edit
    NumberEdit, // one-line edit for a decimal number (CNumberEdit)
    Check,     // auto check box
    Button,    // push button
    Static,    // a text
    IpAddress, // four-field IP address control (CIpAddressCtrl)
    Date,      // date picker
    List,      // list box
    Progress,  // progress bar
    Picture,   // picture static
    Spin,      // up/down pair beside an edit (CSpinButton): a step of -1 (up) or +1 (down), no value
    Radio,     // auto radio button: the radios of one table row are one exclusive group
    Report,    // list of rows of texts in columns (ReportColumn), the current row its index
};

// The handler an operator change of the control goes to: the page's message map, as data.
enum class On {
    None,
    PortType,        // OnSelchangePortType; its drop-down runs OnDropdownPortType
    BaudRate,        // OnSelchangeBaudRate
    SerialParam,     // OnSelchangeSerialParam (pair: the baud combo it counts as chosen)
    SubSetting,      // OnSelchangeSerialParam with `pair`, the head combo, in the baud combo's place
    Language,        // OnSelchangeLanguage
    SettingCombo,    // OnSelchangeSettingCombo
    EnableEdit,      // OnSelchangeEnableEdit (pair: the edit or date picker it switches on)
    SettingEdit,     // OnChangeSettingEdit (pair: its switch combo)
    BtSwitch,        // OnSelchangeBtSwitch
    MacMode,         // OnSelchangeMacMode
    MacEditChange,   // OnMacEditChange (a MAC edit of FrameIds::macEdits: the edits' focus chain)
    DefaultSettings, // OnDefaultSettings
    SetSettings,     // OnSetSettings
    CheckLptPort,    // OnCheckLptPort
    BitmapPos,       // OnBitmapPosChange
    BrowseBitmap,    // OnBrowseBitmap
    DownloadBitmap,  // OnDownloadBitmap
    PrintNvBitmap,   // OnPrintNvBitmap
    PrintTest,       // OnPrintTest
    PrintSelfTest,   // OnPrintSelfTest
    ClearPaperDistance, // OnClearPaperDistance
    BrowseSendFile,  // OnBrowseSendFile
    SendFile,        // OnSendFile
    GetNetParams,    // OnGetNetParams
    SetNetParams,    // OnSetNetParams
    RandomMac,       // OnRandomMac
    ClearCounters,   // OnClearMaintenanceCounters
    DownloadCodeTable, // OnDownloadCodeTable (the character-table editor of the micro pages)
    Model,           // OnSelchangeModel (the page's model combo)
    EnableGroup,     // OnSelchangeEnableGroup (the switch of one of PageTable::enableGroups)
    Page,            // the page's own handler: CModelPage::OnPageCommand(id), then the setting's marking
    StartAutomation, // OnStartAutomation
    StopAutomation,  // OnStopAutomation
    DailyTotal,      // OnDailyTotal
    CustomerLabelTest, // OnCustomerLabelTest
    OffsetSpin,      // OnDeltaposOffsetSpin (a Kind::Spin's step, on the cut-offset edit)
    SensorTest,      // OnSensorTest
};

// What a control is to the model defaults and the change marking, whatever its handler (On) is.
// The shorthands Setting, SerialSetting, Switch and TextSetting give their role.
//
// InitOrDefault loads a setting's model default (defWith or defWithout, defText) and puts it into
// the control. An operator change of a setting is marked (chosen list, and with Default Settings
// checked the red changed list) by the frame's setting handlers (On::SettingCombo, ...), which mark
// as part of what they do; when the handler is the page's own (On::Page) the frame marks the setting
// after it. A setting without a handler (On::None) takes its default and marks nothing.
enum class Role {
    None,
    Setting,       // a combo: its model default item
    SerialSetting, // a combo of the printer's serial parameters: its default is shown only while a
                   // COM entry is selected
    TextSetting,   // an edit: its model default text (with Default Settings checked; else empty)
};

enum Flag : unsigned {
    Hidden = 1u << 0,          // never shown; still read into the snapshot, so its item still goes out
    Disabled = 1u << 1,        // disabled from the start
    NotBuilt = 1u << 2,        // its operation does not exist yet: stays disabled whatever the page asks
    UpperCase = 1u << 3,       // an edit whose letters become upper case
    Centered = 1u << 4,        // an edit whose text is centred
    DefaultExchange = 1u << 5, // UpdateData(TRUE) makes the combo's current index its model default
    Digits = 1u << 6,          // an edit that takes only the digits 0-9 (counts, numbers)
    ProductionOnly = 1u << 7,  // shown only in the production edition (as it is when the page is built)
    // On a page with an English template, a control (or group) that one layout has and the other
    // has not: under the other UI language no widget is built, so GetDlgItem gives null and the
    // snapshot has no entry. Two rows may then share an id, one for each layout.
    ChineseOnly = 1u << 8,
    EnglishOnly = 1u << 9,
    Note = 1u << 10,           // a static drawn in the note colour, dark red
};

// The control or group of `flags` exists in the layout of the UI language (`english`: the page's
// English template is in use).
inline bool InLayout(unsigned flags, bool english)
{
    return !(flags & (english ? ChineseOnly : EnglishOnly));
}

// A column of a report list (Kind::Report): its heading and its width in pixels (0: the column is
// not shown). The texts of every column are centred.
struct ReportColumn {
    const char* heading = nullptr;
    int width = 0;
};

struct ControlRow {
    int id = 0;
    Kind kind = Kind::Static;
    const char* label = nullptr;   // label beside the control, or caption of a check box, button or static
    const char* labelEn = nullptr; // under an English UI, on pages that have an English template
    std::vector<const char*> items;
    std::vector<const char*> itemsEn;
    int defWith = 0;               // model default (item index) while Default Settings is checked
    int defWithout = 0;            // ... and while it is not
    On on = On::None;
    Role role = Role::None;
    int pair = 0;                  // see On
    const char* defText = nullptr; // default text of a text setting while Default Settings is checked
    unsigned flags = 0;
    int labelId = 0;               // id of the label static, when the page names it
    int dropWidth = 0;             // minimum width of the drop-down list in pixels
    const char* name = nullptr;    // accessible name of a control that has no label of its own
    int maxLength = 0;             // most characters an edit takes (0: no limit of the page's)
    std::vector<ReportColumn> columns; // the columns of a report list

    ControlRow En(const char* english, std::vector<const char*> englishItems = {}) const;
    ControlRow With(unsigned moreFlags) const;
    ControlRow LabelId(int id) const;
    ControlRow DropWidth(int pixels) const;
    ControlRow Named(const char* accessibleName) const;
    ControlRow As(Role settingRole) const;
    ControlRow MaxLength(int chars) const;
    ControlRow Defaults(int with, int without) const; // defWith and defWithout
    ControlRow Number() const;                        // an edit made a number edit (Kind::NumberEdit)
};

// --- Shorthands for the tables ---
// A setting combo (Role::Setting): item 0 sends nothing unless the page's BuildSettings says
// otherwise.
ControlRow Setting(int id, const char* label, std::vector<const char*> items, int defWith, int defWithout,
                    On on = On::SettingCombo);
// A combo of the printer's serial parameters (Role::SerialSetting): the baud rate (On::BaudRate)
// or one of its details.
ControlRow SerialSetting(int id, const char* label, std::vector<const char*> items, int defWith, int defWithout,
                          On on = On::SerialParam);
// A setting combo without a "Not Set" item that belongs to the setting `headId` (On::SubSetting):
// an operator change marks it against its default without counting it and counts the head as
// chosen; its default is loaded on every InitOrDefault, whatever the port.
ControlRow SubSetting(int id, const char* label, std::vector<const char*> items, int defWith, int defWithout,
                      int headId);
// A "不设置"/"设置" switch (Role::Setting) that enables the text edit or date picker `pairedId`.
ControlRow Switch(int id, const char* label, int pairedId, int defWith, int defWithout);
// The text of a text setting (Role::TextSetting) switched by `switchId` (0: none); its default text
// while Default Settings is checked.
ControlRow TextSetting(int id, int switchId, const char* defText = nullptr, On on = On::SettingEdit);
ControlRow Combo(int id, const char* label, std::vector<const char*> items, On on = On::None);
ControlRow Edit(int id, const char* label = nullptr);
ControlRow Check(int id, const char* caption, On on = On::None);
ControlRow Button(int id, const char* caption, On on = On::None);
ControlRow Static(int id, const char* text);
ControlRow IpAddress(int id, const char* label = nullptr);
ControlRow Date(int id);
ControlRow List(int id);
ControlRow Progress(int id);
ControlRow Picture(int id);
// The up/down pair of the cut-offset edit (Kind::Spin, On::OffsetSpin).
ControlRow Spin(int id);
// An auto radio button; the radios of one table row exclude each other.
ControlRow Radio(int id, const char* caption, On on = On::None);
// A report list: full-row selection, grid lines, the selection shown without the focus, a header
// that takes no clicks. `on` gets the operator's changes of the current row (On::Page), never the
// page's own filling or clearing of the list.
ControlRow Report(int id, std::vector<ReportColumn> columns, On on = On::None);

// Where a group goes in the generated layout.
enum Place : int {
    Bottom = -1, // in the row under the columns
    Footer = -2, // full width at the very bottom, without a frame
    AsStacked = -3, // (GroupRow::wide) the same column in both placements
};

// A frame of controls. Each row is laid out left to right: the first control's label in the label
// column, then the controls (each further control with its own label in front of it). Inner groups
// stand side by side before the rows.
//
// A page has one or two placements of its groups. `place` is the stacked placement, which keeps
// to a small screen's width; a page whose groups stand side by side where the room allows gives the
// other column of those groups with Wide (the wide placement). Either way the groups of a column
// stand in the table's order.
struct GroupRow {
    int id = 0;                      // the group box's id, when the page uses it
    const char* caption = nullptr;   // none: an untitled frame
    const char* captionEn = nullptr;
    int place = 0;                   // column 0, 1, ... or Bottom / Footer
    std::vector<std::vector<ControlRow>> rows;
    std::vector<GroupRow> inner;
    int slot = 0; // groups of one column with the same slot take the same place (one shown at a time)
    unsigned flags = 0; // ChineseOnly or EnglishOnly: the group with all its controls
    int wide = AsStacked; // the column in the wide placement (a column only: not Bottom or Footer)

    GroupRow Wide(int column) const; // the group with its column in the wide placement
};

// Port kinds a page offers in its port combo.
enum PortKinds : unsigned {
    PortsCom = 1,
    PortsLpt = 2,
    PortsUsb = 4,
    PortsNet = 8,
    PortsAll = PortsCom | PortsLpt | PortsUsb | PortsNet,
};

// What the page does when the Enter key is pressed on it.
enum class EnterKey {
    Forward,    // nothing
    Flag,       // sets the automation Enter flag
    BoxAndFlag, // shows the "123" box, then sets the flag
};

// The ids of the controls that the frame's operations work on. Nearly every page uses the
// reference page's; a page with other ids for the same role, or without a control (0), says so.
struct FrameIds {
    // Port panel
    int portCombo = 1000;
    int targetIp = 1217;
    int pcBaud = 1001, pcParity = 1002, pcDataBits = 1003, pcFlow = 1004;
    int pcSerialGroup = 1197;
    // Printer serial parameters
    int printerBaud = 1005;
    std::vector<int> printerSerial{1006, 1007, 1008, 1009};
    // Language and code page
    int language = 1010;
    int codePage = 1015;
    int codePageLanguageIndex = 1; // the language item that enables the code page ("英文")
    // Set and defaults
    int defaultSettings = 1181;
    int setButton = 1030;
    // Bluetooth block
    int btSwitch = 1042;
    int btAuth = 1041;
    int btNameSwitch = 1046, btPinSwitch = 1047, btClassSwitch = 1048;
    int btName = 1029, btPin = 1035, btClass = 1038;
    // Bitmap panel
    int bitmapPreview = 1034;
    int bitmapSlot = 1211;
    int downloadButton = 1032;
    // Network-parameters group
    int netGroup = 1240;
    int macMode = 1017;
    std::vector<int> macEdits{1050, 1051, 1052, 1054, 1055, 1056};
    std::vector<int> netAddresses{1218, 1219, 1220};
    std::vector<int> netButtons{1229, 1230};
    // Print test and the hex/file send
    int countEdit = 1039;
    int hexEdit = 1040;
    int sendFilePath = 1049;
    // Automation panel
    int autoStart = 2123, autoStop = 2118, autoDailyTotal = 2116;
    std::vector<int> autoKinds{1290, 1292, 1291}; // U口, 串口, 网口
    int autoLpt = 1293;
    std::vector<int> autoTickedKinds{};           // ticked by InitOrDefault (none on the POS pages)
    int autoSettingsItem = 1296;                  // ticked by InitOrDefault; the loop always sets
    std::vector<int> autoItems{1305, 1294, 1295}; // print test, counter clear, self-test
    int autoList = 1282, autoProgress = 1260;
    int autoSuccessText = 1321, autoFailureText = 1322;

    // A page that lacks one of the frame's blocks says so (its ids may be other settings there).
    FrameIds& WithoutBluetooth();      // no Bluetooth block
    FrameIds& WithoutPcSerial();       // no PC serial combos 1001-1004 and no printer serial item
    FrameIds& WithoutNetworkPanel();   // no NET target and no network-parameters group
    FrameIds& WithoutHexAndFileSend(); // no hex edit and no file send
    FrameIds& WithoutAutomationPanel(); // no automation panel
    FrameIds& WithoutBitmapPanel();     // no bitmap panel
    // No settings at all: no language and code page, Default Settings, Set, count edit, printer
    // serial items (the PC serial combos stay) and no port combo. With every Without... above no
    // role is left, so no frame operation touches the page's controls of those ids; the page
    // then names the port-panel roles it has (port combo, target IP, PC serial combos).
    FrameIds& WithoutSettings();
    // Every block above left out: no role at all until the page names its port-panel roles.
    FrameIds& WithoutEveryBlock();
};

// The page's print test (button 1208, OnPrintTest) as data: one body runs every family's test.
// The defaults are the reference page's test: the count checked, five lines of 32 columns, the
// test logo (not over COM), the "Print Test OK" pages without a cut.
struct PrintTestRecipe {
    enum Pages {
        None,        // no pages: the test ends after the lines
        TestPages,   // CommonUtils::PrintTestPages(cut, feed, drawer, count)
        TestOkPages, // CommonUtils::PrintTestOkPages(cut, -, -, count)
    };
    enum SignalCheck {
        NoCheck,
        LongWithBase, // CommonUtils::CheckLptSignalLines with the base address typed in lptBaseEdit
        Short,        // CommonUtils::CheckLptSignalLinesShort
    };
    static constexpr int kByWidthCombo = -1; // widthType: by the item of widthCombo

    // An empty count shows "次数不能为空！" (plain box) and opens nothing, before either test.
    bool countCheck = true;
    // The check box that turns the button into the interface test (0: the page has none), with
    // that test's options (RunInterfaceTest).
    int interfaceTestBox = 0;
    bool reportUsbFailure = false;
    int interfacePauseMs = 0;
    // On a COM or LPT port, before the lines; a failed check shows why and ends the test, and the
    // port is opened again after a check on LPT (the check closes it).
    SignalCheck signalCheck = NoCheck;
    int lptBaseEdit = 1040;
    // CommonUtils::PrintWidthTest(widthType, lines, lines); no width test when lines is 0.
    int widthType = 1;
    int widthCombo = 1304;
    // With kByWidthCombo: the width type by the item index of widthCombo (its first item when the
    // page lacks the combo); empty: by the item's paper width (CModelPage::WidthTypeForPaper).
    std::vector<int> widthTypeByIndex{};
    int lines = 5;
    Pages pages = TestOkPages;
    bool cut = false;    // cut after each page
    bool feed = false;   // tail mark after the pages (TestPages)
    bool drawer = false; // drawer kick after the pages (TestPages)
    // One write after the pages (reply type 23; none when empty): a page's own cut and drawer pulses.
    std::vector<unsigned char> closing{};
};

// A switch combo and the controls it enables (On::EnableGroup on the switch's row): an operator
// change enables them past index 0 (or only at index 2), with emptyEditsAtZero empties their edits
// at index 0, and marks the switch against its model default. InitOrDefault applies the group again
// to the defaults it loads when reapplyOnDefaults says so.
struct EnableGroup {
    int switchId = 0;
    std::vector<int> controls;
    bool onlyAtIndex2 = false;
    bool emptyEditsAtZero = false;
    bool reapplyOnDefaults = true;
};

struct PageTable {
    // The page's production-loop form (null: Start and Stop are not built).
    const automation::AutomationForm& (*automationForm)() = nullptr;
    int templateId = 0;
    int modelType = 0;                   // last argument of the batch appenders
    unsigned ports = PortsAll;
    const char* testBitmap = nullptr;    // Windows path of the page's test logo
    bool englishTemplate = false;        // English labels and items exist (else Chinese under both languages)
    EnterKey enterKey = EnterKey::Forward;
    const char* btName = nullptr;        // Bluetooth name default
    const char* btPin = "5807";          // shipped default of the Bluetooth PIN setting
    const char* btClass = "602469";      // class of device: rendering, imaging-class printer
    bool btStartsOn = false;             // the first InitOrDefault puts the Bluetooth switch on "开启"
    // The Bluetooth block takes its defaults on every InitOrDefault whatever the Bluetooth switch
    // shows (CModelPage::LoadBtBlockDefaults), and Default Settings does not switch the block after
    // it: a page whose switch only enables the block's controls for the operator.
    bool btBlockAlwaysLoaded = false;
    // The worker of the Set and of the bitmap download drives the wait box's growing row of dots
    // (the first tick and the 500 ms timer); false: the box shows its text alone. The busy flag is
    // held for the whole job either way.
    bool waitBoxProgress = true;
    QString defaultTestCount = QStringLiteral("20");
    int bitmapMaxWidth = 384;            // widest bitmap the page downloads (pixels; 1365 rows at most)
    // The first three MAC octets that the MAC mode "自动MAC" writes (the maker's prefix).
    std::array<const char*, 3> macPrefix{"02", "5A", "C3"};
    // The network panel's result texts (read and write) go as lines into the automation list
    // instead of a box.
    bool netResultsToList = false;
    // The PC side's serial parameters (1001-1004: item indexes) that the first InitOrDefault selects.
    std::array<int, 4> pcSerialPreset{3, 0, 1, 2}; // "9600", "NONE", "8", "RTS/CTS"
    // The first InitOrDefault also puts the printer's serial items 1005-1008 on "Not Set", "NONE",
    // "8", "RTS/CTS", whatever the port (1009 keeps its default).
    bool firstRunSerialPreset = false;
    // The serial names of the port combo come from the port object's cache, also when the combo
    // is filled again on its drop-down: the system's list is read only while the cache is empty.
    bool serialNamesFromCache = false;
    FrameIds ids{};
    PrintTestRecipe printTest{};
    std::vector<GroupRow> groups{};
    std::vector<EnableGroup> enableGroups{};
};

// The text of a table literal (UTF-8).
inline QString Text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

} // namespace frame
