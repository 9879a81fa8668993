/*
 * Opens a serial device non-blocking with an exclusive flock and programs its line settings
 * through termios. The first ApplyState reads the device's settings into m_state through GetState.
 * Every later call edits that kept copy and writes it back whole, so values not passed on a call
 * keep what the device or the previous call set.
 */
#include "platform/SerialPort.h"

#include "platform/ModemLines.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Maps a numeric baud rate to its termios constant; any rate not listed, such as 14400, gives 0,
// which ApplyState takes as "leave the speed unchanged".
speed_t SpeedOf(uint32_t baud)
{
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 2500000: return B2500000;
    case 3000000: return B3000000;
    case 3500000: return B3500000;
    case 4000000: return B4000000;
    default: return 0;
    }
}

} // namespace

SerialPort::SerialPort(int fd, QString path)
    : PortDevice(fd, std::move(path))
{
}

std::unique_ptr<SerialPort> SerialPort::Open(const QString& devicePath, int* error)
{
    if (devicePath.isEmpty()) {
        if (error)
            *error = ENOENT;
        return nullptr;
    }
    const QByteArray path = devicePath.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return nullptr;
    }
    // A second opener gets EWOULDBLOCK from the non-blocking lock and reports EBUSY; the
    // descriptor is closed before returning null.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (error)
            *error = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SerialPort>(new SerialPort(fd, devicePath));
}

SerialPort::~SerialPort() = default;

bool SerialPort::GetState()
{
    auto state = std::make_unique<termios>();
    if (::tcgetattr(m_fd, state.get()) != 0)
        return false;
    // m_state is replaced only after tcgetattr succeeds, so a failure keeps any earlier settings.
    m_state = std::move(state);
    return true;
}

bool SerialPort::SetState(uint32_t baudRate, int byteSize, int parity, int flow, int stopBits)
{
    return ApplyState(baudRate, byteSize, parity, flow, stopBits);
}

bool SerialPort::SetStateKeepingFlow(uint32_t baudRate, int byteSize, int parity, int stopBits)
{
    return ApplyState(baudRate, byteSize, parity, std::nullopt, stopBits);
}

bool SerialPort::ApplyState(uint32_t baudRate, int byteSize, int parity, std::optional<int> flow, int stopBits)
{
    if (!m_state && !GetState())
        return false;
    termios& t = *m_state;
    if (const speed_t speed = SpeedOf(baudRate)) {
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
    }
    // Binary transfer: no line editing, echo, signals or character translation.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 1; // readable (for poll) as soon as one byte is there
    t.c_cc[VTIME] = 0;

    // Indexed by byteSize - 5: a byte size of 7 selects sizes[2], CS7; sizes outside 5 to 8 keep
    // the device's CSIZE.
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    if (byteSize >= 5 && byteSize <= 8) {
        t.c_cflag &= ~CSIZE;
        t.c_cflag |= sizes[byteSize - 5];
    }
    // Parity and stop bits are cleared first so each call sets them from scratch; mark and space
    // parity use CMSPAR, with PARODD selecting mark. Input parity checking is turned on only when
    // parity is enabled.
    t.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB);
    switch (parity) {
    case ParityOdd: t.c_cflag |= PARENB | PARODD; break;
    case ParityEven: t.c_cflag |= PARENB; break;
    case ParityMark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case ParitySpace: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (t.c_cflag & PARENB)
        t.c_iflag |= INPCK;
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;

    // Without a choice the flow control stays as the device had it.
    if (flow == FlowNone) {
        // An empty flow matches neither FlowNone nor FlowXonXoff and fails the last test, so no
        // flow bits change; any value other than 0 or 1 selects RTS/CTS.
        t.c_cflag &= ~CRTSCTS;
        t.c_iflag &= ~(IXON | IXOFF);
    } else if (flow == FlowXonXoff) {
        t.c_cflag &= ~CRTSCTS;
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = 0x11;
        t.c_cc[VSTOP] = 0x13;
    } else if (flow) {
        t.c_iflag &= ~(IXON | IXOFF);
        t.c_cflag |= CRTSCTS;
    }
    return ::tcsetattr(m_fd, TCSANOW, &t) == 0;
}

void SerialPort::RaiseRts() const
{
    int bits = TIOCM_RTS;
    (void)::ioctl(m_fd, TIOCMBIS, &bits);
}

std::optional<uint32_t> SerialPort::ModemStatus() const
{
    return ModemLines::Current()->Read(m_fd, m_path);
}

void SerialPort::DiscardInput() const
{
    ::tcflush(m_fd, TCIFLUSH);
}

} // namespace platform
