#pragma once

// The ids of res/strings.tsv that the program loads (platform::LoadStringId). Every id has one
// name here, named after its English text; code never writes an id as a bare number.
// 101-288: the table the program has always had. 9001 on: the texts this program adds itself
// (the messages of its own checks), kept in the same table so that each text has one home.
namespace sid {

// Window title: "Kestrix V%.4fProduction" and "Kestrix V%.4f" (printf formats).
constexpr int TitleProduction = 101;
constexpr int Title = 102;

// Results of a setting and of the port.
constexpr int SetCompleted = 103;
constexpr int SetFailed = 104;
constexpr int OpenPortFailed = 105;
constexpr int SerialPortSetFailed = 120; // the OEM4417's serial frame

// Bitmap checks and downloads.
constexpr int BitmapTooHigh = 132;
constexpr int BitmapTooWide = 133;
constexpr int BitmapNotMonochrome = 134;
constexpr int BitmapInvalid = 148;
constexpr int BitmapDownloadFailed = 150; // also selects the 60 s write time-out of a send
constexpr int BitmapDownloadSuccess = 151;
constexpr int BitmapFileFilter = 181;

// Length checks of the settings page's texts.
constexpr int ManufacturerLength = 135;
constexpr int PrinterTypeLength = 136;
constexpr int StartOffsetRange = 167;  // 0-299 mm
constexpr int CutterOffsetRange = 168; // 0-299 mm
constexpr int BtNameLength = 171;
constexpr int BtPasswordLength = 176;
constexpr int BtDeviceTypeLength = 190;
constexpr int SerialNumberLength = 216;
constexpr int RfAddressInvalid = 229;
// Auto feed and fixed line spacing of the micro pages.
constexpr int WaitTimeRange = 113;       // 0-100 (n * 0.1 s)
constexpr int FeedDistanceRange = 116;   // 0-50 mm
constexpr int FixLineSpacingRange = 117; // 0-160 (n * 0.125 mm)

// Main window: status line, tree roots, help and its button.
constexpr int CurrentPrinter = 137;
constexpr int PosPrinter = 152;
constexpr int MicroPrinter = 153;
constexpr int PortablePrinter = 154;
constexpr int OtherSet = 180;
constexpr int HelpText = 182;
constexpr int Back = 193;
constexpr int Help = 194;
constexpr int Series = 212; // "%s Series"
constexpr int TestSet = 227;
constexpr int Braxen = 274;

// The message-box kit: button captions and the caption of page messages.
constexpr int Ok = 139;
constexpr int Cancel = 140;
constexpr int Prompt = 141;

// Setup mode: these ids also make a send wait for the printer's answer.
constexpr int EnterSetupFailed = 169;
constexpr int ExitSetupFailed = 192;

// Ports.
constexpr int NoPorts = 179;
constexpr int BusyLineFailed = 219;
constexpr int PaperEndLineFailed = 220;
constexpr int ErrorLineFailed = 221;

// Network parameters read from and posted to the printer's web page.
constexpr int GetNetParamsFailed = 183;
constexpr int GetNetParamsSuccess = 184;
constexpr int SetNetParamsFailed = 185;
constexpr int SetNetParamsSuccess = 186;
constexpr int MacFormatError = 260;

// Checks of the cloud-print (3G), WiFi and access-point settings and of the self-test speed
// (Chinese only).
constexpr int HeartbeatOutOfRange = 252;
constexpr int CloudServerFailed = 253;
constexpr int DeviceIdDigits = 261;
constexpr int WifiPortEmpty = 262;
constexpr int WifiIpNotSet = 263;
constexpr int ApNameLength = 264;
constexpr int ApPasswordLength = 265;
constexpr int SelfTestSpeedEmpty = 273;
// The label paper width of the 48 mm H26/H29 printers out of range (Chinese only).
constexpr int LabelWidthRange384 = 266;
// Any failed check of the WiFi module page's parameters, and a text its module's AT commands
// cannot carry.
constexpr int WifiParamWrong = 246;
// The WiFi module page's terminal connection: its button's captions (also its boxes) and the scan.
constexpr int OpenPortFiveSeconds = 279;
constexpr int StartSearch = 280;
constexpr int ClosePortCaption = 281;

// Self-update.
constexpr int RestartAfterUpdate = 195;
constexpr int ProgramFileName = 196; // "Kestrix V%.2f.exe"
constexpr int NewVersionAvailable = 197;
constexpr int LatestVersion = 198;
constexpr int UpdateDownloadFailed = 199;
constexpr int CheckUpdateFailed = 200;

// The wait box: setting or downloading.
constexpr int WaitSetting = 205;
constexpr int WaitDownloading = 206;

// Page results.
constexpr int NoSettingItems = 210;

// The character-table editor: a cell that is not one full-width character (207); a row line of the
// wrong length (208, "%s0" with the row label) or with a single-byte cell (209, "%s%s" with the row
// label and the column digit) in a loaded table file.
constexpr int CodeTableCellNotFullWidth = 207;
constexpr int CodeTableRowLength = 208;
constexpr int CodeTableFileNotFullWidth = 209;
constexpr int CounterCleared = 224;
constexpr int CounterClearFailed = 226;
constexpr int CommunicationFailed = 249; // the printer did not answer as a ready printer does
constexpr int BtNetPortEmpty = 254; // a network connection switched on without a port (Chinese only)
constexpr int SendFailure = 275; // also selects the 60 s write time-out of a send
// The label paper of the H pages out of range (Chinese only; the texts name the H26 ranges).
constexpr int LabelWidthRange = 267;
constexpr int LabelHeightRange = 268;

// The printer's file store (the setting-mode requests): the failure texts of the query and the
// delete request (no text of their own), the download's result (Chinese only).
constexpr int FileQueryFailed = 269;
constexpr int FileDeleteFailed = 270;
constexpr int FileDownloadDone = 271;
constexpr int FileDownloadFailed = 272;

// The e-ink display line of the K71 page (Chinese only): its row, its X and Y, its content.
constexpr int EpaperRowInvalid = 276;
constexpr int EpaperXYEmpty = 277;
constexpr int EpaperContentLength = 278;

// Vector font upgrade and file downloads.
constexpr int FontUpgradeFailed = 286;  // as a send's failure text: 1 s write time-out
constexpr int FontUpgradeSuccess = 287; // as a send's failure text: 100 s write time-out
constexpr int FileOpenFailed = 288;

// The charging-circuit test of the H55 page (Chinese only).
constexpr int ChargingTestSucceeded = 282;
constexpr int ChargingTestFailed = 283;

// The factory reset of the H34 page (Chinese only).
constexpr int RestoreFactorySucceeded = 284;
constexpr int RestoreFactoryFailed = 285;

// --- The program's own texts (%1, %2: QString::arg places) ---

// Setting batch.
constexpr int SettingDataTooLong = 9001;
constexpr int TextTooLong = 9002;
constexpr int CharacterWithoutGbk = 9003;
constexpr int BtParamNotPlain = 9004;
constexpr int SettingValueOutOfRange = 9005;

// Texts placed inside printer commands.
constexpr int LabelTextNotPlain = 9006;
constexpr int FileNameTooLong = 9007;
constexpr int FileNameWithoutGbk = 9008;
constexpr int FileNameNotPlain = 9009;

// Cloud authorization cache.
constexpr int PrinterMacFormatError = 9010;
constexpr int AuthRecordInvalid = 9011;
constexpr int AuthRecordSaveFailed = 9012;

// Page messages (Chinese only from 9014 on).
constexpr int BitmapOverBuffer = 9013;
constexpr int TestCountEmpty = 9014;
constexpr int SendDataNotHex = 9015;
constexpr int SendFileOpenFailed = 9016;
constexpr int SendFileReadFailed = 9017;
constexpr int SendSuccess = 9018;

// Port replies (Chinese only).
constexpr int ComCreateFileFailed = 9019;
constexpr int ComGetStateFailed = 9020;
constexpr int LptBaseNotDefault = 9021;

// The serial-number panel of the POS pages (Chinese only).
constexpr int SerialNumberEmpty = 9022;

// The OEM4417 print test: no status reply from the printer; string 249's words without its
// exclamation mark (Chinese only).
constexpr int CommunicationFailedPlain = 9026;

// A font item that only a dot-matrix compatibility width selects (Chinese only).
constexpr int NotSelectable = 9023;

// Production automation.
constexpr int AutomationRunning = 9055; // a page operation refused while the run owns the port
// A page operation refused while the page's own print test or exchange holds the port.
constexpr int PageTestRunning = 9056;

// The character-table editor: its fixed results (the same in both languages) and a table file
// that cannot be written (%1: the file).
constexpr int CodeTableSetSuccess = 9075;
constexpr int CodeTableEnterSetupFailed = 9076;
constexpr int CodeTableSaveFailed = 9077;

// The WiFi module page's scan: the printer sent more than a scan report holds; %1: the networks
// listed from what it took.
constexpr int ScanReplyTooLong = 9090;

// A file from outside the program that is refused before it is read (%1: the file; %2: the limit
// in MB).
constexpr int FileNotRegular = 9091;
constexpr int FileTooLarge = 9092;

// The counter file of the serial-number run refused at Start: this program may not write it, or it
// has more than one name; and the latter as the reason in a run's list line.
constexpr int CounterFileNotWritable = 9891;
constexpr int CounterFileHardLinked = 9892;
constexpr int CounterFileHardLinkedReason = 9893;

// The label test of the K71 page (Chinese only): the sample not loaded, an empty sample, a failed
// write ("%1": the attempt, 1).
constexpr int LabelResourceLoadFailed = 9460;
constexpr int LabelDataLengthWrong = 9461;
constexpr int LabelSendFailed = 9462;
// The asset-number row of the K79 page (Chinese only).
constexpr int AssetNumberEmpty = 9463;
// A Bluetooth name with a character outside the module's plain set (K86 page; Chinese only).
constexpr int BtNameCharacters = 9464;

// Fixed texts of the POS pages with WiFi and cloud print, the same in both languages.
constexpr int BtPinOneToFour = 9030;
constexpr int ApNameCharacters = 9031;
constexpr int CloudIpNotSet = 9032;

} // namespace sid
