#pragma once
#include "pages/frame/CModelPage.h"
#include "pages/tools/CToolPort.h"
#include "parsers/CBmpFile.h"
#include "platform/OutsideFile.h"

#include <QByteArray>
#include <QString>

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Event;
}

// The production toolbox (template 176, Chinese only): one-off exchanges with whatever is connected
// to the chosen port, for customer builds and module set-up. Not a model page: no settings, no
// defaults, no marking; only its VID/PID group uses the frame's port panel (port list 2158, baud
// 2161). Every exchange runs on the page's job thread with the controls as they stood at the click,
// through the page's own tool port (m_hToolPort) or line port (m_hLinePort), except the VID/PID
// exchange, which holds the port object; the toolbox's controls stay disabled until it ends.
class CDialog_Special : public CModelPage {
    Q_OBJECT
public:
    static constexpr int IDD = 176;

    // Controls the code works on.
    static constexpr int kPort = 2100;     // toolbox port: "LPT1"-"LPT3", "COM1"-"COM10"
    static constexpr int kBaud = 2101;     // toolbox baud rate
    static constexpr int kInterval = 1000; // byte interval of 1229, "1"-"499" ms
    static constexpr int kBindPassword = 1029;

    // Block sizes of the instruction files and stored data.
    static constexpr int kHexResourceBytes = 16842; // "4.txt" from TXT 201
    static constexpr int kV97Bytes = 1035;
    static constexpr int kValidBytes = 272;
    static constexpr int kInvalidBytes = 168;
    static constexpr int kN273Bytes = 6576;
    static constexpr int kN314Bytes = 844;
    static constexpr int kBytewiseMax = 50000;
    static constexpr int kBinaryBytes = 32768; // of BINARY 177
    // The longest instruction or data file taken: far more than any block uses, so a longer one is
    // the wrong file.
    static constexpr qint64 kMaxInstructionFileBytes = platform::OutsideFileLimit(platform::OutsideFile::Instructions);

    CDialog_Special();
    ~CDialog_Special() override;

    bool OnInitDialog() override;
    void OnSelchangePortType() override;
    InputCheck ValidateSettingInputs(const PageState&) const override { return {}; }
    bool BuildSettings(const PageState&, SettingBatch&, QString&) const override { return false; }

    // --- Hex text of the instruction files ---
    // The hexadecimal value of up to the first 8 characters, each digit at its place. Reading stops
    // at the first character that is no hex digit; it and the characters after it count as 0
    // ("1G" 0x10, "G1" 0, "A" 0xA).
    static int HexTextToInt(const QString& text);
    // The lines of a text file without their line ends, joined, up to the `count` characters the
    // caller uses. Empty when it was read, else the message naming the file as `name`: it cannot
    // be opened or read, or it is longer than kMaxInstructionFileBytes.
    static QString ReadJoinedText(const QString& path, const char* name, qsizetype count, QString& joined);
    // Byte k is the hex slice of 2 characters at position `step` x k (2: pairs; 3: pairs with a
    // separator); exactly `size` bytes, zero-filled past the text.
    static QByteArray HexBlock(const QString& joined, int step, int size);
    // The whole pairs of the text, at most `max` bytes.
    static QByteArray HexPairs(const QString& joined, int max);

    // --- An exchange ---
    // Runs `body` on the job thread with the controls read now; the toolbox's controls are disabled
    // until it ends and both ports are closed after it. False when an exchange is running.
    bool RunExchange(std::function<void()> body);

    // --- Port routines (job thread; messages go to the plain box) ---
    // The toolbox port's entry at 9600; 1 when it opened and its line settings could be read.
    int OpenToolPort();
    // At the baud of 2101's index; "Open port failed!" when it does not open.
    int OpenToolPortAtBaud();
    // At 115200, no message.
    int OpenToolPortFast();
    // At 9600 with the module's short read time-outs; "Open port failed!" when it does not open.
    int OpenModulePort();
    void CloseToolPort() { m_hToolPort.Close(); }
    int WriteToolPort(const void* data, int length);
    int ReadToolPort(void* buffer, int length);

    // The toolbox port's entry into the line port ("打开串口失败！").
    bool OpenLinePortByText();
    // "COM1"-"COM12" for index 3-14 with 2101's baud ("串口打开失败!", "配置串口失败"); 1 when opened
    // and set.
    int OpenComByIndex(int index);
    // The toolbox line on the line port at the baud rate written in 2101 (9600 when it gives none);
    // "配置串口失败" and 0 when the port has no line settings or refuses them.
    int ApplyBaudFromList();
    // The fixed ports of some tests: "LPT1:" ("打开并口失败！") and "COM1" ("串口打开失败!").
    bool OpenFixedLpt1();
    bool OpenFixedCom1();
    // 1 when all bytes were written to the line port.
    int WriteLinePort(const void* data, int length);
    void CloseLinePort() { m_hLinePort.Close(); }

    // --- Buttons (job thread) ---
    void OnSendResourceHexData();              // 2123
    void OnSendThreeCharFile();                // 2129
    void OnSendInstructionFile(int button);    // 2137, 2138, 2139, 2140
    void OnSendFileBytewise();                 // 1229
    void OnSendBinaryResource();               // 2110

    // --- Test printouts: character sets, patterns, customer samples, framed, RF, barcodes ---
    // Starts the printout of button `id` as an exchange; false when `id` is none of them.
    bool OnPrintoutCommand(int id);
    // The fixed character-set and pattern sequences on the tool port (2102-2111 but 2105, 2110).
    void OnPatternPrint(int button);
    // The line port's character-set tests and the flash erase (2105, 2134, 2135, 2136).
    void OnLineCharsetPrint(int button);
    void OnUtf8Test();                         // 2122
    // The UTF-8 test's two texts (2122 and the Moth group's 2151): the Arabic presentation forms
    // U+FE70 to U+FEFF, and the test line (four letters, digits in the printer's other direction,
    // two letters).
    static QByteArray ArabicForms();
    static QByteArray ArabicTestLine();
    // The customer samples (2116, 2118, 2119, 1231, 2145-2148, 2154, 2155).
    void OnSamplePrint(int button);
    // The framed, drawer, sign-in and barcode printouts (2124-2127, 2130, 2131, 2133).
    void OnFramedPrint(int button);
    void OnRfPrintTest();                      // 2128, 2132
    // The stored sample printed by `button` (empty when it has none or it cannot be read).
    static QByteArray StoredSample(int button);
    // The printer password of 2105 and 2122 (setting Toolbox/PrinterPassword): true with its six
    // digits; false after a message naming the setting.
    bool PrinterPassword(QByteArray& digits);

    // --- VID/PID group (the page's port object, on the page's job) ---
    // The controls as they stood at the click of 1232.
    struct VidPidInputs {
        PortEntry entry;
        QString baudText;
        bool vidOn = false;
        bool pidOn = false;
        QString vid;
        QString pid;
    };
    void OnSelchangeVidPidSwitch(int combo);   // 2156, 2157
    // Four hex digits, either case.
    static bool ParseVidPidValue(const QString& text, uint8_t& high, uint8_t& low);
    // 1B 09 [1B 8C vH vL] [1B 8D pH pL] 1B 15; empty with the refusal when a switched-on text is bad.
    static QByteArray VidPidCommand(const VidPidInputs& in, QString& refusal);
    // The entry chosen at the click through m_port; 1 when opened.
    int OpenVidPidPort();
    void OnSetVidPid();                        // 1232
    void VidPidWorker();
    void OnPortReply(const QByteArray& bytes, CommonUtils* port, quint64 session);

    // --- RF address, cut offset, DHCP (tool port, job thread) ---
    // Exactly two hex digits; false for anything else.
    static bool HexPairToByte(const QString& text, uint8_t& out);
    QStringList RfAddressTexts() const;        // edits 1028, 1035, 1038, 1039
    void OnSetRfAddress(const QStringList& edits); // 1204
    void OnReadRfAddress();                    // 2121
    void OnSetCutOffset(const QString& text);  // 1230
    void OnDhcp(bool on);                      // 2115 on, 2117 off

    // --- Bluetooth binding, Moth module group, WiFi module link (job thread) ---
    // The binding's controls as they stood at the click of 1203.
    struct BindInputs {
        bool master = true;
        QString address;
        QString password;
    };
    static constexpr int kBindRecordBytes = 3808; // the stored test record
    static constexpr int kBindChunkBytes = 952;
    // The four commands of the binding (role, bind, password, address); none with the refusal
    // when the address or the password cannot be sent.
    static std::vector<QByteArray> BindCommands(const BindInputs& in, QString& refusal);
    static QByteArray BindTestRecord();
    void OnBindBluetooth(const BindInputs& in); // 1203
    void OnBindTest(const QString& portText);   // 1202
    // The wait cursor, shown from the job for as long as this lives or until Restore.
    class JobWaitCursor {
    public:
        explicit JobWaitCursor(CDialog_Special& page);
        ~JobWaitCursor();
        JobWaitCursor(const JobWaitCursor&) = delete;
        JobWaitCursor& operator=(const JobWaitCursor&) = delete;
        void Restore();

    private:
        bool m_shown = false;
    };

    // The setting holding the Moth printers' password (8 decimal digits).
    static constexpr char kMothPasswordSetting[] = "Toolbox/MothPrinterPassword";
    // 1B FB, the first 16 characters of `password`, 00; empty with the refusal when it cannot be sent.
    static QByteArray MothPasswordCommand(const QString& password, QString& refusal);
    // The command with the password of the setting; empty with the refusal while it is no 8 digits.
    static QByteArray MothPrinterPasswordCommand(QString& refusal);
    // Empty when the bitmap can be downloaded, else why not (the operator's message).
    static QString CheckMothBitmap(const CBmpFile& bmp);
    // 1B FE 00 wL wH hL hH and the rows top-down, every byte inverted, the bits past the width clear.
    static QByteArray MothBitmapCommand(const CBmpFile& bmp);
    // Writes a setting to the module; `done` when its reply holds "OK", else `failed`. An empty
    // command shows `refusal` and opens nothing.
    void SendModuleSetting(const QByteArray& command, const QString& refusal, const QString& done,
                           const QString& failed);
    // The password command of the settings in `password` and the tool port open at 115200; false
    // (after the message) when either is missing.
    bool OpenForMothTest(QByteArray& password);
    void OnMothSetBaud();                          // 2141
    void OnMothSetPassword(const QString& text);   // 2153
    void OnMothSetName(const QString& name);       // 2142
    void OnChooseMothBitmap();                     // 2143
    void OnMothDownloadBitmap();                   // 2144
    void OnMothUtf8Test();                         // 2151
    void OnMothPrintBitmap();                      // 2152
    void OnSetWifiLink();                          // 1265

    std::unique_ptr<CBmpFile> m_pMothBitmap; // the last bitmap 2143 accepted (null: none)
    QString m_strMothBitmapPath;

    CToolPort m_hToolPort;
    CToolPort m_hLinePort;
    VidPidInputs m_vidPid;
    std::unique_ptr<platform::Event> m_hVidPidEvent;

protected:
    void OnPageCommand(int id) override;

private:
    // The controls as they stood at the click.
    struct Inputs {
        int portIndex = 0;
        QString portText;
        int baudIndex = 0;
        QString baudText;
        QString intervalText;
    };

    void Say(const QString& text);
    QString EditText(int id) const;
    void EnableToolbox(bool enable);
    // Opens the tool port at `baud` with `timeouts`; `message` when it does not open (null: none).
    int OpenToolPortWith(uint32_t baud, const CToolPort::Timeouts& timeouts, const char* message);
    // Writes resource TXT 201 whole as `path` (through a temporary file); false when it could not,
    // *refusal then naming what stands there when that was no regular file.
    static bool WriteHexResource(const QString& path, QString* refusal = nullptr);

    Inputs m_at;
    std::vector<int> m_toolboxControls; // what an exchange disables
};
