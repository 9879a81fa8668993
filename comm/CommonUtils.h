#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "parsers/CBmpFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
class ParallelLines;
class PortDevice;
class TcpConnection;
class StopSignal;
class RunStop;
} // namespace platform
class SettingBatch;

// Kind of the open port (also used by the asynchronous port classes).
enum PortType : int {
    PORT_NONE = 0,
    PORT_COM = 1,
    PORT_LPT = 2,
    PORT_USB = 3,
    PORT_NET = 4,
};

// Reply types of SendData: how long the write may take and how the reply is judged.
enum ReplyType : int {
    REPLY_DEFAULT = 0,           // a reply beginning with a zero byte passes (others fail on it)
    REPLY_LONG_WRITE = 21,       // the write may take 10 s (3 s on a parallel port)
    REPLY_WRITE_ONLY = 23,       // no read on a TCP connection; the message keeps its text
    REPLY_SERIAL_LONG_WRITE = 25, // the write may take 15 s on a serial port
};

// While exactly 1, no port object passes received bytes to its page.
extern std::atomic<int> g_bMuteReceiveNotify;
// Immediate retries of failed serial, parallel and USB reads, one count for the whole process (0 to 5).
extern std::atomic<int> g_readRetryCount;

// The port object: one connection at a time to one printer (COM, LPT, USB printer class or TCP),
// served by its own I/O thread. Every byte a page sends to a printer goes through SendData.
class CommonUtils : public QObject {
    Q_OBJECT
public:
    explicit CommonUtils(QObject* parent = nullptr);
    ~CommonUtils() override;
    CommonUtils(const CommonUtils&) = delete;
    CommonUtils& operator=(const CommonUtils&) = delete;

    // --- Opening and closing (CommonUtils_Open.cpp) ---
    // parity: 0 none, 1 odd, 2 even; flow: 0 none, 1 XON/XOFF, anything else RTS/CTS.
    bool OpenComPort(QObject* owner, int port, uint32_t baudRate, int parity, int byteSize, int flow,
                     int reserved1 = 0, int reserved2 = 0);
    // path: a USB entry as listed ("usb:vid_xxxx&pid_yyyy:/dev/usb/lpN").
    bool OpenUsbPort(QObject* owner, const QString& path, bool sync = false);
    // name: "LPT1" to "LPT10".
    bool OpenLptPort(QObject* owner, const QString& name, bool sync = false);
    bool OpenNetPort(QObject* owner, const QString& ip, int port);
    void ClosePort();
    // Ends the pending write or read at once, from any thread, even a write that the run stop leaves
    // whole: the sender's SendData returns at once (false for a write; a read ends as one that got
    // no answer), and later sends fail at once until the port is opened again. The port stays
    // open: the thread that uses it closes it, and only that thread. For the owner of a run or a
    // job that is going away, once their stop is requested.
    void AbortPendingIo();
    int StartIoThread();

    // --- Port listing (CommonUtils_List.cpp) ---
    // Appends the names of the asked kinds to `out` (never clears it): COM, LPT, USB, then "NET".
    // ctsMode 1: of the serial ports only the first whose CTS line is on.
    void ListAllPort(QStringList& out, bool refresh, bool com, bool lpt, bool usb, bool net, int ctsMode);
    void ListComPorts();
    void ListLptPorts();

    // --- Sending and the I/O thread (CommonUtils_Send.cpp) ---
    // On a thread whose run stop (platform/RunStop.h) is requested nothing is sent and the result is
    // false; a stop during the delay or the read window ends the send with false as well. The write
    // itself, once begun, is never cut by it.
    bool SendData(const unsigned char* data, int len, int replyType, int errTextId, QString* message,
                  int reserved1, int expectedReplyLen, int delayMs, int reserved2 = 0);
    bool SendData(const QByteArray& data, int replyType, int errTextId, QString* message, int reserved1,
                  int expectedReplyLen, int delayMs, int reserved2 = 0);
    bool CheckReply(int replyType, int reserved1 = 0, int reserved2 = 0, int reserved3 = 0);
    // Where the bytes of the last send on this port object went, as far as the sender can be sure.
    enum class SendFate {
        NotWritten, // none left: the send was given up before the I/O thread took it, or the port
                    // refused the write with no byte taken
        Refused,    // written whole, and the printer's reply refused them
        Accepted,   // the send succeeded
        Unknown,    // anything else: written whole or in part, or a write or a read window whose
                    // end was not seen
    };
    // For the thread that made the send (read after SendData returns).
    SendFate LastSendFate() const { return m_lastSendFate; }
    // Called on the sending thread once a send has asked for its reply, just before it waits for
    // it (null: none). Lets a test act inside the reply window without timing it.
    using ReplyWaitObserver = void (*)(CommonUtils& port);
    static void SetReplyWaitObserver(ReplyWaitObserver observer);
    // Sends a built batch as a Set (exitSetup) or a bitmap download.
    bool SendSettingBatch(const QByteArray& batch, QString* message, bool exitSetup);
    // The one send of a built batch on the open port: the batch's pause (SettingBatch::pauseMs) on
    // the scaled clock, then the write as above. A requested `stop` (or the calling thread's run
    // stop) ends the pause at once: nothing is written and the send fails.
    bool SendSettingBatch(const SettingBatch& batch, const platform::RunStop* stop, QString* message,
                          bool exitSetup = true);

    // --- Parallel-port signal-line tests (CommonUtils_Lpt.cpp) ---
    bool CheckLptSignalLines(QString& message, const QString& baseAddress);
    bool CheckLptSignalLinesShort(QString* message);

    // --- Web-page client and address utilities (CommonUtils_Web.cpp) ---
    // The printer's configuration page, fetched with a GET of url ("http://%s" with the printer's
    // address): the page's lines joined without their line breaks; empty on any failure. Blocks for
    // the exchange plus a fixed 2 s pause once the printer has answered. Progress goes to the day log.
    static QString HttpGet(const QString& url);
    // Posts the form body (application/x-www-form-urlencoded) to url ("http://%s/setnetwork.htm");
    // true when the printer answered with status 200 (a redirect is not followed). Always ends
    // with a 1 s pause.
    static bool HttpPost(const QString& body, const QString& url);
    // The value in front of the first occurrence of key, from behind the last '=' before it (the
    // whole text before the key when there is none); empty when key is empty or missing. The value
    // of the MAC field is written to the day log (at most 200 bytes of it).
    static QString GetHtmlFieldValue(const QString& html, const QString& key);
    // "%d.%d.%d.%d" of the four fields of an IP-address control.
    static QString GetIpAddressText(int field1, int field2, int field3, int field4);
    // The same for a control with GetAddress(uint8_t&, uint8_t&, uint8_t&, uint8_t&).
    template <class IpAddressControl>
    static QString GetIpAddressText(IpAddressControl& ipControl)
    {
        uint8_t f[4] = {};
        ipControl.GetAddress(f[0], f[1], f[2], f[3]);
        return GetIpAddressText(f[0], f[1], f[2], f[3]);
    }
    // The six octet edits joined by "-", or a copy of m_strMacFormatError when an edit does not hold
    // exactly two characters of 0-9 and A-F. Each edit's text passes through m_reply.
    // ("class QLineEdit" declares the widget class at global scope, where it lives.)
    QString GetMacAddressText(class QLineEdit* edit1, class QLineEdit* edit2, class QLineEdit* edit3,
                              class QLineEdit* edit4, class QLineEdit* edit5, class QLineEdit* edit6);
    // When mac has exactly 17 characters, each empty edit takes the two characters at offset 0, 3,
    // 6, 9, 12 or 15; edits holding text keep it. Any other length changes nothing.
    static void FillMacEdits(const QString& mac, QLineEdit* edit1, QLineEdit* edit2, QLineEdit* edit3,
                             QLineEdit* edit4, QLineEdit* edit5, QLineEdit* edit6);
    // A random MAC text "%x%x:%x%x:%x%x:%x%x:%x%x:%x%x" with an even first octet, written to the
    // day log; clears m_firstMac. Each call draws from a freshly seeded generator.
    QString MakeRandomMac();
    // The bytes of a hexadecimal text ("1B 40", "1b40", "1 2 3") into dest (replaced); blanks, CR
    // and LF between bytes are skipped. The byte count, or -1 at the first character that is not a
    // hexadecimal digit (dest then holds the bytes read before it).
    static int HexTextToBytes(const QString& text, QByteArray& dest);
    // 0..15 for 0-9, A-F and a-f; 16 for anything else.
    static int HexDigitValue(char c);
    // Adds the pieces of text between the separators to out (not emptied first): an empty piece
    // where the text begins with a separator or two meet, the rest after the last one only when
    // it is not empty.
    static void SplitString(const QString& text, const QString& separator, QStringList& out);
    // --- end of web-page block ---
    // --- Bitmaps and test prints (CommonUtils_Bitmap.cpp, CommonUtils_TestPrint.cpp) ---
    // Paths may be Windows paths (C:\Temp\Test58.bmp): they are mapped under the prefix.
    // Texts are GBK on the wire; a text with a character that has no GBK form sends nothing.

    // TRUE when the file is a two-colour BMP within the limits (the limits are skipped while
    // theApp.m_bSkipValidation is set). FALSE for an empty path (message untouched), else with
    // string 148 (not a readable bitmap), 134 (not two colours), 133 (too wide) or 132 (too high).
    bool CheckBitmapFile(const QString& path, int maxWidth, int maxHeight, QString& message);
    // Appends the NV bitmap item 1B FE slot wL wH hL hH and the rows, top row first, to `batch`;
    // message = string 150 in every case. FALSE, with nothing appended, for an empty path, a file
    // that does not load or whose rows it does not hold, a row length or height that does not fit
    // its 16-bit field, or an item that does not fit the batch (the batch then has failed).
    bool AddBitmapDownload(SettingBatch& batch, const QString& path, int slot, QString& message,
                           int reserved = 0);
    // FS P n (1C 50 n): prints NV slot n; reply type 23.
    bool SendFsP(int n);
    // Builds m_testLogo from a 1-bit BMP. A file that cannot be loaded, or an image wider than the
    // raster's one-byte row length allows (2040 dots), leaves the logo as it was (FALSE).
    bool LoadTestLogo(const QString& path);

    // Receipt tests. Each page and the closing packet are one send with reply type 23; a failed
    // send does not stop the following pages.
    void PrintTestPages(int cutEach, int tailMark, int drawerKick, int count);
    // FALSE (nothing sent, m_reply says why) when the text has no GBK form.
    bool PrintTextPages(const QString& text, int cutEach, int tailMark, int drawerKick, int count);
    void PrintTestOkPages(int cutEach, int reserved1, int reserved2, int count);
    // The production test's "Print Test OK" receipt of one interface (44 bytes, reply type 0).
    void PrintUsbTestOk(int reserved1 = 0, int reserved2 = 0, int reserved3 = 0);
    void PrintComTestOk(int reserved1 = 0, int reserved2 = 0, int reserved3 = 0);
    void PrintNetTestOk(int reserved1 = 0, int reserved2 = 0, int reserved3 = 0);
    void PrintWidthTest(int widthType, int glyphLines, int asciiLines);
    bool PrintSelfTest();
    void SendRaw(const unsigned char* data, int len, int expectedReplyLen, int errTextId);

    // Label scripts. A text placed inside a command that holds a quote, CR, LF or another control
    // character is refused: nothing is sent, the result is FALSE and m_reply says why.
    bool PrintCpclTestLabel(const QString& text);
    bool PrintTsplTestLabel(const QString& text);
    bool SendTsplCls();
    // "PUTBMP 0,200," (position 1) or "PUTBMP 0,440,", the quoted name, CR LF and a 00 byte. A name
    // of more than 123 GBK bytes is refused as well (nothing sent, m_reply says why).
    bool SendTsplPutBmp(const QString& name, int position);
    bool SendTsplPrint(int reserved = 0);
    // TEXT x,y,"font",0,1,1,"text" CR LF; font "TSS24.BF2" when fontFlag is not 0, else "TST24.BF2".
    // The program's test lines end with CR LF inside the quotes: one such ending is sent as it
    // stands. -1 for a null text, FALSE for a refused one, else the send result.
    int SendTsplText(int reserved1, int x, int y, int fontFlag, int reserved2, int reserved3, int reserved4,
                     const QString& text);
    int SendTsplText(int x, int y, int fontFlag, const QString& text);
    // The image as BITMAP commands of at most ten rows, each followed by its rows (reply type 23).
    // FALSE, with nothing sent, when the image cannot be loaded; FALSE when a send failed.
    bool SendTsplBitmap(const QString& path);
    bool SendTsplTestBitmap(int reserved = 0); // C:\Temp\TestH34.bmp
    bool SendSelfTestText();
    bool SendGapDetectText();
    bool SendRunModeSet(int mode);

    CBmpFile m_bmp; // the bitmap file last checked or downloaded
    // --- end of bitmap block ---

    // --- File download and vector-font upgrade (CommonUtils_Download.cpp) ---
    // Paths may be Windows paths; file names go to the printer in GBK. A name that does not fit
    // its command is refused, never cut: nothing is sent and the reply text says why.

    // 1B 85 type len name size (4 bytes, high first) and the file's bytes in one write (text 150,
    // 10 answer bytes after 4000 ms). FALSE for an empty path or a file that cannot be read whole
    // (*reply untouched) and for a name longer than 255 GBK bytes; else the send result.
    bool DownloadFileCmd(const QString& path, const QString& name, int type, QString* reply);
    // The request DownloadFileCmd writes, built without a port (a page builds it before it opens
    // one): FALSE with the same refusals, *why set only for a refused name.
    static bool BuildDownloadFileCmd(const QString& path, const QString& name, int type, QByteArray& request,
                                     QString* why);
    // DOWNLOAD F,"name",size, (toFlash not 0) or DOWNLOAD "name",size, and the file's bytes in one
    // write (text 150); *reply then holds string 150, which the callers replace with their own
    // result. FALSE for an empty path or a file that cannot be read whole (*reply untouched), for
    // a name with a quote, CR, LF or control character or of more than 125 GBK bytes; else the
    // send result.
    bool SendTsplDownload(int toFlash, const QString& path, const QString& name, int reserved1, QString* reply,
                          int reserved2 = 0);
    bool SendTsplDownload(int toFlash, const QString& path, const QString& name, QString* reply);
    // The request SendTsplDownload writes, built without a port: FALSE with the same refusals, *why
    // set only for a refused name.
    static bool BuildTsplDownload(int toFlash, const QString& path, const QString& name, QByteArray& request,
                                  QString* why);
    // Writes a request BuildTsplDownload made as SendTsplDownload writes its own (text 150, no
    // answer read); *reply then holds string 150.
    bool SendTsplDownloadRequest(const QByteArray& request, QString* reply);
    // KILL F,"name" CR LF (toFlash not 0) or KILL "name" CR LF, reply into m_reply. FALSE with
    // nothing sent for a name refused as above or of more than 61 GBK bytes (m_reply says why);
    // else the send result.
    bool SendTsplKill(const QString& name, int toFlash);

    // The longest names (GBK bytes) the TSPL requests hold.
    static constexpr int kMaxTsplKillName = 61;
    static constexpr int kMaxTsplPutBmpName = 123;
    static constexpr int kMaxTsplDownloadName = 125;
    // The GBK bytes of a printer file name of at most `maxBytes` bytes; nothing, with why in *why,
    // for a longer name or one without a GBK form and, when `quoted` (the name stands between
    // double quotes in a TSPL request), for one holding a quote, CR, LF or another control
    // character. Pages check a name with it before they open a port.
    static std::optional<QByteArray> PrinterFileName(const QString& name, int maxBytes, bool quoted, QString* why);

    // One write of the vector-font stream (1B 09 1B FF and the font file).
    struct VectorFontChunk {
        int offset = 0;
        int length = 0;
        int errTextId = 0;        // 287 (100 s write time-out) for the eighth of a long stream, else 286 (1 s)
        int expectedReplyLen = 0; // 1 for the seventh and the last write: the printer answers those
        int percent = 0;          // m_nUpgradePercent after this write
    };
    // The writes of a stream of `streamLength` bytes: 4096 bytes each, the last one shorter.
    static QList<VectorFontChunk> PlanVectorFontChunks(int streamLength);
    // Sends the stream chunk by chunk, m_nUpgradePercent following the plan and ending at 100.
    // *result: string 287 when the last send succeeded, else 286; string 288 (FALSE, nothing sent)
    // for an empty path or a file that cannot be read or is empty. Returns the last send's result.
    bool UpgradeVectorFont(const QString& path, QString* result, int reserved = 0);
    // --- end of download block ---

    // Open-session number of the current connection: every successful open starts a new one.
    quint64 SessionId() const { return m_sessionId.load(); }
    // True when `session` (as carried by PortDataReceived) is the current open session.
    bool IsCurrentSession(quint64 session) const { return session != 0 && session == m_sessionId.load(); }

signals:
    // Bytes of one non-empty serial or USB read, queued to the page (a copy: the page may keep it).
    // `port` is this object, `session` the open session they belong to; pages drop bytes of an
    // earlier session (IsCurrentSession). It is emitted on the I/O thread: connect it with a
    // receiver on the page's thread (queued), never directly, since a handler there must not
    // close or reopen this port.
    void PortDataReceived(const QByteArray& bytes, CommonUtils* port, quint64 session);

public:
    // --- Data (names and meaning as the pages and command functions use them) ---
    std::unique_ptr<platform::PortDevice> m_hPort;   // serial, parallel or USB device; null when none
    std::unique_ptr<platform::StopSignal> m_hStopEvent; // ends the I/O thread; null when closed; changed under m_ioLock
    std::unique_ptr<platform::TcpConnection> m_socket; // the TCP connection; null when none
    QByteArray m_recvBuf;                 // receive buffer: 1000 zeroed bytes, longer when a longer reply is expected
    std::atomic<int> m_portType{PORT_NONE};
    QString m_defaultIp;                  // printer IP address text ("192.168.1.114")
    uint32_t m_bytesWritten = 0;          // bytes transferred by the last write
    int32_t m_bytesRead = 0;              // bytes returned by the last read (TCP: the raw result, -1 on error)
    std::mutex m_csIo;                    // taken by the I/O thread around each read and each write
    QString m_strMacFormatError;          // string 260
    std::atomic<int> m_writeDone{0};
    std::atomic<int> m_writeError{0};
    std::atomic<int> m_readDone{0};
    std::atomic<int> m_readTimedOut{0};
    int m_writeTimeoutMs = 3000;
    int m_readTimeoutMs = 3000;
    int m_firstMac = 1;
    std::thread m_pThread;                // the I/O thread
    std::atomic<int> m_threadRunning{0};
    QPointer<QObject> m_pOwner;           // the page the received bytes are meant for
    QByteArray m_writeData;               // the bytes of the current write (a copy)
    int m_writeLen = 0;
    int m_expectedReplyLen = 0;
    QString m_noReadVid;                  // "vid_067b"
    QString m_noReadPid;                  // "pid_2305": a USB device whose entry holds both is never read
    QString m_reply;                      // message text of the last send made by the command functions
    int m_usbCanRead = 1;
    QByteArray m_testLogo;                // test-logo raster
    int m_testLogoLen = 0;
    std::atomic<int> m_errTextId{0};      // string id of the current send's failure text
    std::atomic<int> m_nUpgradePercent{0};

    // Read window: a read ends this long after its first byte when no further byte comes.
    static constexpr int kReadIntervalMs = 1000;
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kSocketTimeoutMs = 2000;
    static constexpr int kInitialRecvBuf = 1000;

private:
    // What the I/O thread takes over from the sender for one read or write.
    struct IoJob {
        quint64 seq = 0;
        int portType = PORT_NONE;
        QByteArray data;
        int len = 0;
        int expected = 0;
        int writeTimeoutMs = 0;
        int readTimeoutMs = 0;
        int errTextId = 0;
        bool discardInput = false; // drop waiting input before the write (a read port)
    };
    enum class IoWait { Done, Failed, TimedOut, Stopped };

    void IoThreadProc();
    bool DoWrite(const IoJob& job);
    void DoRead(const IoJob& job, int& zeroReads);
    bool DoNetWrite(const IoJob& job);
    void DoNetRead(const IoJob& job);
    // The last write failed and the device took none of its bytes.
    bool WriteRefusedWhole();
    // `nothingTaken`: the device refused the write before it took a byte.
    bool PublishWrite(const IoJob& job, bool ok, int count, bool nothingTaken);
    void PublishRead(const IoJob& job, const QByteArray& bytes, int count);
    void PublishNoReply(const IoJob& job, int bytesRead);
    void StopIoThread();
    // What the calling thread's run stop (platform/RunStop.h) ends: a read window at any time; a
    // write only while the I/O thread has not begun it (it is then withdrawn), never half way.
    enum class IoStop { ReadWindow, UnbegunWrite };
    // Waits until `done` or `failed` is set, the port is closed, or 1.02 times `timeoutMs` pass,
    // or the run stop ends the wait as `stop` says (Stopped).
    IoWait WaitForIo(const std::atomic<int>& done, const std::atomic<int>& failed, int timeoutMs, IoStop stop);
    // The sender stops waiting for request `seq`: a late result of it is dropped. When it was a
    // write, the I/O thread ends as after a failed write (m_writeGivenUp). Nothing happens when
    // the port has been opened again since (a new thread serves newer requests).
    void AbandonRequest(quint64 seq, bool write);
    void BeginSession();
    bool CheckLines(platform::ParallelLines& lines, QString& message, int pauseMs);
    static QString PortDeviceName(int port);

    // Hand-over between the sender and the I/O thread (stands in for the read and write events).
    std::mutex m_ioLock;
    std::condition_variable m_ioCond;
    bool m_readEvent = false;
    bool m_writeEvent = false;
    bool m_ioStopped = false;
    // A write was given up on (failed, timed out, or not answered in the sender's time): the I/O
    // thread ends, and later sends fail after their wait until the port is opened again. It is
    // decided by the sender, so the outcome never depends on when the write ends or the thread runs.
    bool m_writeGivenUp = false;
    bool m_writeNothingTaken = false;     // the last write failed with no byte taken by the device
    SendFate m_lastSendFate = SendFate::NotWritten;
    quint64 m_requestSeq = 0;             // number of the current request; a late result of an abandoned one is dropped
    std::atomic<quint64> m_sessionId{0};
    static std::atomic<quint64> s_nextSession;
};
