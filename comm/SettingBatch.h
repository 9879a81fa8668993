#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>

// One setting job for a printer (1B 09, the items, 1B 15), or a bare command the pages put into the
// same buffer (counter resets, sensor test). The batch owns its buffer and never grows past its
// capacity: an item that does not fit, a text longer than its 255-byte length field or a text with
// a character that has no GBK form fails the whole build. The failure is sticky: later appends do
// nothing and return false, ok() stays false, and the caller sends nothing and shows failureText().
//
// Appenders keep the port object's names and argument order: value arguments first, then
// `reserved` (never read) and `modelType` (the page's model type). The items whose encoding
// depends on the model type take both without defaults, so that a call cannot pass the model
// type in the reserved place. Each appender returns whether its item was appended.
class SettingBatch {
public:
    static constexpr int kSettingCapacity = 300;   // a setting batch or a counter reset
    static constexpr int kBitmapCapacity = 100000; // a bitmap download
    static constexpr int kMaxTextBytes = 255;      // a text's length byte

    enum class Failure {
        None,
        Overflow,        // the item does not fit the buffer
        TextTooLong,     // a text of more than 255 GBK bytes
        NoGbkForm,       // a character that code page 936 cannot carry
        AtTextRefused,   // a quote, CR, LF or control character in a Bluetooth AT text
        ValueOutOfRange, // a value outside what its item can express
        RfAddress,       // an RF address that is not exactly four hexadecimal bytes
    };

    explicit SettingBatch(int capacity = kSettingCapacity);

    bool ok() const { return m_failure == Failure::None; }
    Failure failure() const { return m_failure; }
    // Why the build failed, for the operator (empty while ok()): in the UI language, or as asked.
    QString failureText() const;
    QString failureText(bool chinese) const;

    const QByteArray& bytes() const { return m_batch; }
    const char* data() const { return m_batch.constData(); }
    int size() const { return static_cast<int>(m_batch.size()); }
    int capacity() const { return m_capacity; }
    // The last Bluetooth AT text formatted for model type 12 (the port object's reply text held it).
    const QString& lastAtText() const { return m_reply; }

    // A wait before the batch is written (program milliseconds), added to the pauses asked before;
    // it writes nothing. The send waits it once the port is open (CommonUtils::SendSettingBatch).
    bool AddPause(int ms);
    int pauseMs() const { return m_pauseMs; }

    // Fixed bytes the page writes itself: the envelope 1B 09 / 1B 15 and items of its own.
    bool Raw(std::initializer_list<uint8_t> bytes);
    bool Raw(const QByteArray& bytes);
    // A refusal decided outside the batch (a bitmap that does not load or whose sizes do not fit
    // their 16-bit fields): fails the build like any other item.
    bool Refuse(Failure why, const QString& detail = {}) { return Fail(why, detail); }

    // --- Single-byte items: 1B code n (n passed through, low 8 bits) ---
    bool AddSettingBlackMarkPosition(int n, int reserved = 0, int modelType = 0);      // 1B 17
    bool AddSettingCommandSet(int n, int reserved = 0, int modelType = 0);             // 1B 18
    bool AddSettingBidiAdjust(int n, int reserved = 0, int modelType = 0);             // 1B 1A
    bool AddSettingPrintSpeed(int n, int reserved = 0, int modelType = 0);             // 1B 1E
    bool AddSettingPrintSpeed1(int n);                                                  // 1B 1E
    bool AddSettingBuzzer(int n, int reserved = 0, int modelType = 0);                 // 1B 1F
    bool AddSettingPrintWidth(int n, int reserved = 0, int modelType = 0);             // 1B 20
    bool AddSettingPaperWidthMode(int n);                                               // 1B 20
    bool AddSettingBlackMark(int n, int reserved = 0, int modelType = 0);              // 1B 22
    bool AddSettingAutoPowerOff(int n, int reserved = 0, int modelType = 0);           // 1B 26
    bool AddSettingPaperSensitivity(int n, int reserved = 0, int modelType = 0);       // 1B 28
    bool AddSettingKeepAlive(int n, int reserved = 0, int modelType = 0);              // 1B 29; n 0-255
    bool AddSettingReprintAfterPaperOut(int n, int reserved = 0, int modelType = 0);   // 1B 2A
    bool AddSettingCrCommand(int n, int reserved = 0, int modelType = 0);              // 1B 2B
    bool AddSettingAutoFeedParamA(int n, int reserved = 0, int modelType = 0);         // 1B 2D
    bool AddSettingAutoFeedParamB(int n, int reserved = 0, int modelType = 0);         // 1B 2E
    bool AddSettingFixHMagnification(int n, int reserved = 0, int modelType = 0);      // 1B 2F
    bool AddSettingFixVMagnification(int n, int reserved = 0, int modelType = 0);      // 1B 30
    bool AddSettingFixPrintDirection(int n, int reserved = 0, int modelType = 0);      // 1B 32
    bool AddSettingPilotLamp(int n, int reserved = 0, int modelType = 0);              // 1B 33
    bool AddSettingTestPaper(int n, int reserved = 0, int modelType = 0);              // 1B 34
    bool AddSettingPaperNearEnd(int n, int reserved = 0, int modelType = 0);           // 1B 35
    bool AddSettingPowerLevel(int n, int reserved = 0, int modelType = 0);             // 1B 36
    bool AddSettingAutoFeed(int n, int reserved = 0, int modelType = 0);               // 1B 38
    bool AddSettingCharColumns(int n, int reserved = 0, int modelType = 0);            // 1B 39
    bool AddSettingUsbMode(int n, int reserved = 0, int modelType = 0);                // 1B 3A
    bool AddSettingBlackMarkSensitivity(int n, int reserved = 0, int modelType = 0);   // 1B 3D
    bool AddSettingBtModule(int n, int reserved = 0, int modelType = 0);               // 1B 3E
    bool AddSettingPrintMode(int n, int reserved = 0, int modelType = 0);              // 1B 3F
    bool AddSettingReceiptDetect(int n, int reserved = 0, int modelType = 0);          // 1B 54
    bool AddSettingUniBiPrint(int n, int reserved = 0, int modelType = 0);             // 1B 55
    bool AddSettingTakePaperSensitivity(int n, int reserved = 0, int modelType = 0);   // 1B 57
    bool AddSettingPaperNearEndSensitivity(int n, int reserved = 0, int modelType = 0); // 1B 58
    bool AddSettingPrintDirection(int n, int reserved = 0, int modelType = 0);         // 1B 63
    bool AddSettingDhcp(int n, int reserved = 0, int modelType = 0);                   // 1B 64
    bool AddSettingVoice(int n);                                                        // 1B 6F
    bool AddSettingGapSearchAtPowerOn(int n);                                           // 1B 70
    bool AddSettingAutoCalibrate(int n);                                                // 1B 71
    bool AddSettingHeadModel(int n, int reserved = 0, int modelType = 0);              // 1B 72
    bool AddSettingBlackMarkSide(int n, int reserved = 0, int modelType = 0);          // 1B 73
    bool AddSettingCodePage(int n, int reserved = 0, int modelType = 0);               // 1B 74
    bool AddSettingPrintKeyCopies(int n, int reserved = 0, int modelType = 0);         // 1B 7F
    bool AddSettingLabelSensitivity(int n, int reserved = 0, int modelType = 0);       // 1B 80
    bool AddSettingZeroWasteFirstTicket(int n, int reserved = 0, int modelType = 0);   // 1B 90
    bool AddSettingCpclCompat(int n, int reserved = 0, int modelType = 0);             // 1B 91
    bool AddSettingWorkMode(int n, int reserved = 0, int modelType = 0);               // 1B A0
    bool AddSettingOffsetStep(int n, int reserved = 0, int modelType = 0);             // 1B A1
    bool AddSettingDensity(int n, int reserved = 0, int modelType = 0);                // 1B FD
    bool AddSettingLcdBacklight(int n, int reserved = 0, int modelType = 0);           // 1C BC

    // --- Single-byte items with a value rule of their own ---
    bool AddSettingKeyFunction(int n, int reserved = 0, int modelType = 0);     // 1B 7E n-1
    bool AddSettingCoverOpenAlarm(int n, int reserved = 0, int modelType = 0);  // 1B 7D n-1
    bool AddSettingAfterPrintAction(int n, int reserved = 0, int modelType = 0); // 1B 7C n-1
    bool AddSettingBootLcdText(int n, int reserved = 0, int modelType = 0);     // 1B 5F n-1
    bool AddSettingLabelWidth(int n, int reserved = 0, int modelType = 0);      // 1B 4C, n-1 when n > 0
    bool AddSettingMarkWidth(const QString& text, int reserved = 0, int modelType = 0);     // 1B 75 low byte
    bool AddSettingStartPosition(const QString& text, int reserved = 0, int modelType = 0); // 1B 4F low byte
    bool AddSettingCutterMechanism(int cutter, int mechanism, int reserved = 0, int modelType = 0); // 1B 19
    // 1B 23: baud index 0..7 (1200 .. 115200), parity 0 none / 1 odd / 2 even, dataBits 1 = 8 bits,
    // flow 1 = RTS/CTS, errorMode 1 = print "?".
    bool AddSettingSerialParams(int baud, int parity, int dataBits, int flow, int errorMode, int reserved = 0,
                                int modelType = 0);
    bool AddSettingPaperWidth(int choice, int reserved = 0, int modelType = 0);  // 1B 5D hi lo
    bool AddSettingVolume(int level);                                             // 1B 6B v, level 1..5
    bool AddSettingPromptTone(int choice, int reserved = 0, int modelType = 0);  // 1B 5E w t, choice 1..6
    bool AddSettingChineseMode(int n, int reserved = 0, int modelType = 0);      // 1C 26 (n = 0) or 1C 2E

    // --- Items with 16-bit values ---
    bool AddSettingSelfTestSpeed(int n, int reserved = 0, int modelType = 0);                    // 1B 75 hi lo; n 0-65535
    bool AddSettingLabelGap(const QString& text, int reserved = 0, int modelType = 0);          // 1B 68 00 hi lo
    bool AddSettingLabelPaperWidth(const QString& text, int reserved = 0, int modelType = 0);   // 1B 68 01 hi lo
    bool AddSettingLabelPaperHeight(const QString& text, int reserved = 0, int modelType = 0);  // 1B 68 02 hi lo
    bool AddSettingReferencePoint(const QString& textX, const QString& textY, int reserved = 0,
                                  int modelType = 0);                                          // 1B 69 x y
    bool AddSettingDetectLength(const QString& text, int reserved = 0, int modelType = 0);      // 1B 6A hi lo
    // GS ( F (1D 28 46 04 00 a 00 nL nH), low byte first; a count outside 0-65535 fails the build
    // (ValueOutOfRange), never cut to its low 16 bits.
    bool AddSettingPrintStartPosition(const QString& text, int reserved = 0, int modelType = 0); // a = 1, dots
    bool AddSettingCutPosition(const QString& textMm, int reserved = 0, int modelType = 0);     // a = 2, mm x 8
    bool AddSettingCutPositionOffset(const QString& textMm, int reserved = 0, int modelType = 0); // mm x 8 + 264
    bool AddSettingMarkOffset(int n, int reserved = 0, int modelType = 0);                      // a = 2, dots
    // mm x 5.68 as the count; a negative offset fails the build as well.
    bool AddSettingGsParenF(float mm, int a, int reserved = 0);

    // --- Text items: 1B code L text (L = GBK length, at most 255) ---
    bool AddSettingManufacturer(const QString& text, int reserved = 0, int modelType = 0);  // 1B 1B
    bool AddSettingModelName(const QString& text, int reserved = 0, int modelType = 0);     // 1B 1C
    bool AddSettingSerialNumber(const QString& text, int reserved = 0, int modelType = 0);  // 1B 1D
    bool AddSettingSerialNumber1(const QString& text);                                       // 1B 1D
    bool AddSettingSerialNumber2(const QString& text, int reserved = 0);                     // 1B 1D
    bool AddSettingFactoryDate(const QString& text, int reserved = 0, int modelType = 0);   // 1B 3C
    bool AddSettingAssetNumber(const QString& text, int reserved = 0, int modelType = 0);   // 1B 2E
    bool AddSettingWifiEsc44(const QString& text, int reserved = 0, int modelType = 0);     // 1B 44
    bool AddSettingWifiEsc45(const QString& text, int reserved = 0, int modelType = 0);     // 1B 45
    // 1B 44 L text with the text in UTF-8 and L its UTF-8 length (at most 255), for a module that
    // takes the network name in UTF-8.
    bool AddSettingWifiEsc44Utf8(const QString& text);
    bool AddSettingApParams(const QString& text, int reserved = 0, int modelType = 0);      // 1B 45 L+1 text 0D

    // --- Bluetooth: model type 12 takes AT command texts, every other type ESC items ---
    bool AddSettingBtPassword(const QString& text, int reserved, int modelType); // 1B 10 L text
    bool AddSettingBtName(const QString& text, int reserved, int modelType);     // 1B 13 L text
    bool AddSettingBtClass(const QString& text, int reserved, int modelType);    // 1B 14 L text
    bool AddSettingBtRole(int n, int reserved, int modelType);                   // 1B 11 n
    bool AddSettingBtAuth(int n, int reserved, int modelType);                   // 1B 27 n

    // --- Language and font ---
    bool AddSettingLanguage(int n, int reserved, int modelType);                 // 1B 16 n, or FS/ESC for 7, 12
    bool AddSettingFont(const QString& text, int reserved, int modelType);       // 1B 21 n by font table

    // --- Paper types and sensitivities: each combo index x becomes 0F when x < 1, else x - 1 ---
    bool AddSettingPaperTypes3(int a, int b, int c, int reserved = 0, int modelType = 0);
    bool AddSettingPaperTypes4(int a, int b, int c, int d, int reserved = 0, int modelType = 0);
    bool AddSettingPaperTypes5(int a, int b, int c, int d, int e, int reserved, int modelType);
    bool AddSettingPaperTypesMarked(int which, int a, int b, int c, int reserved = 0, int modelType = 0);
    bool AddSettingPaperSensitivities5(int a, int b, int c, int d, int e, int reserved, int modelType);

    // --- Network and device items ---
    bool AddSettingNetworkParams(int protocol, int mode, int ip1, int ip2, int ip3, int ip4, int port,
                                 int reserved = 0, int modelType = 0); // 1B 51 L text
    bool AddSettingNetworkParamsCr(int protocol, int mode, int ip1, int ip2, int ip3, int ip4, int port,
                                   int reserved = 0, int modelType = 0); // 1B 51 L+1 text 0D
    bool AddSettingCloudServer(int a, int b, int c, int d, int port, int reserved = 0, int modelType = 0); // 1B 31; port 0-65535
    bool AddSettingFixLineSpacing(int a, int b, int reserved = 0, int modelType = 0);                     // 1B 31 a b
    bool AddSettingDeviceId(uint32_t id, int reserved = 0, int modelType = 0);                            // 1B 30
    bool AddSettingWifiIpMode(int mode, const QString& text, int reserved = 0, int modelType = 0);        // 1B 42
    // 1C BD and the four bytes of a hexadecimal text; any other text fails the build.
    bool AddSettingRfAddress(const QString& text, int reserved = 0, int modelType = 0);
    bool AddSettingDateTime(int reserved = 0); // 1B 25 11 "HH:MM dd-mm-yy SS" of the wall clock
    // 1B 8A a b/255 b%255 c/255 c%255 L text. A row a outside 0-255 or a coordinate outside
    // 0-kEpaperMaxCoordinate fails the build (ValueOutOfRange).
    static constexpr int kEpaperMaxRow = 0xFF;
    static constexpr int kEpaperMaxCoordinate = 65024;
    bool AddSettingEpaper(int a, int b, int c, const QString& text, int reserved = 0, int modelType = 0);

    // --- Fixed command sequences (the two integers are ignored) ---
    bool AddResetMaintenanceCounters(int = 0, int = 0); // GS g 0 for the feed (20) and cutter (50) counters
    bool AddResetFeedCounter(int = 0, int = 0);         // GS g 0 for the feed counter
    bool AddCutTest50(int = 0, int = 0);                // GS V 66 96, fifty times
    bool AddGsParenI(int = 0, int = 0);                 // sensor test
    bool AddRecordClear(int = 0, int = 0);              // "RECORDCLS\r\n"

    // The decimal digits of n as "%d" writes them, without terminator or length byte.
    bool AppendDecimal(int n);
    // A page's own text item: 1B, `code`, the GBK length byte, the GBK text (at most 255 bytes).
    bool TextItem(uint8_t code, const QString& text);

private:
    bool Put(const QByteArray& item);
    bool Fail(Failure why, const QString& detail = {});
    bool Byte(uint8_t code, int n);
    bool Word(std::initializer_list<uint8_t> prefix, int value);   // value high byte first
    // nL nH, low byte first; a count outside 0-65535 fails the build (ValueOutOfRange, the operator
    // shown `shown`, else the count).
    bool GsParenF(int a, long long n, const QString& shown = {});
    bool MillimetreItem(const QString& textMm, double offset);
    // GBK bytes of a text within the length field, or nothing (the build has failed).
    bool Gbk(const QString& text, QByteArray& out, int maxBytes = kMaxTextBytes);
    bool AtText(const char* command, const QString& text);
    bool PaperList(uint8_t code, std::initializer_list<int> values);
    bool NetworkParams(int protocol, int mode, int ip1, int ip2, int ip3, int ip4, int port, bool withCr);

    // The leading decimal integer of a text as parsers::LeadingDecimal reads it (as atoi does).
    static int DecimalValue(const QString& text);
    // The same for a decimal fraction ("2.5"): parsers::LeadingDecimalFraction.
    static double DecimalNumber(const QString& text);

    QByteArray m_batch;
    int m_capacity;
    int m_pauseMs = 0;
    Failure m_failure = Failure::None;
    QString m_failureDetail;
    int m_failureLimit = kMaxTextBytes; // the byte limit a too-long text broke
    QString m_reply;
};
