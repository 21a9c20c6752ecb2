#include "PasswordInput.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

bool standardInputWasClosed = false;

// The terminal's settings while echo is off, for the signal handler to put back.
struct termios savedTerminal {};
volatile sig_atomic_t echoIsOff = 0;

constexpr int InterruptingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restoreTerminal()
{
    if (echoIsOff) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        echoIsOff = 0;
    }
}

// Ctrl-C at the prompt must not leave the installer's terminal without echo.
extern "C" void restoreTerminalAndDie(int signal)
{
    restoreTerminal(); // tcsetattr may be called from a signal handler
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Echo is off for the lifetime of this object (and back on if a signal ends the tool).
class EchoOff {
public:
    EchoOff()
    {
        if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            throw std::runtime_error("pengaturan terminal tidak dapat dibaca");
        struct sigaction action {};
        action.sa_handler = restoreTerminalAndDie;
        for (std::size_t i = 0; i < std::size(InterruptingSignals); ++i)
            ::sigaction(InterruptingSignals[i], &action, &previous_[i]);
        struct termios silent = savedTerminal;
        silent.c_lflag &= tcflag_t(~(ECHO | ECHOE | ECHOK | ECHONL));
        echoIsOff = 1;
        if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) != 0) {
            restorePrevious();
            throw std::runtime_error("gema terminal tidak dapat dimatikan");
        }
    }
    ~EchoOff() { restorePrevious(); }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    void restorePrevious()
    {
        restoreTerminal();
        for (std::size_t i = 0; i < std::size(InterruptingSignals); ++i)
            ::sigaction(InterruptingSignals[i], &previous_[i], nullptr);
    }
    struct sigaction previous_[std::size(InterruptingSignals)] {};
};

void say(const char *text)
{
    // Unbuffered, so the prompt is there before the tool waits.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

std::string tooLongMessage()
{
    return "baris kata sandi lebih panjang dari " + std::to_string(maxPasswordBytes)
           + " byte; itu bukan kata sandi, tidak ada yang ditulis";
}

// One line without its line end (nor a CR before it); nothing when the input ended before
// a single byte came. A line longer than any password is refused as soon as it passes the
// bound, without reading the rest.
std::optional<QByteArray> readLine()
{
    QByteArray line;
    bool anything = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw std::runtime_error(std::string("masukan standar tidak dapat dibaca: ") + std::strerror(errno));
        if (n == 0 || c == '\n') {
            anything = anything || n == 1;
            break;
        }
        anything = true;
        if (line.size() >= maxPasswordBytes)
            throw std::runtime_error(tooLongMessage());
        line += c;
    }
    if (!anything)
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QByteArray askWithoutEcho(const char *prompt)
{
    std::optional<QByteArray> answer;
    {
        EchoOff echoOff;
        say(prompt);
        answer = readLine();
    }
    say("\n"); // the Return the installer typed was not echoed
    if (!answer)
        throw std::runtime_error("tidak ada kata sandi yang diketik; tidak ada yang ditulis");
    return *answer;
}

QString passwordFromTerminal()
{
    const QByteArray first = askWithoutEcho("Kata sandi database: ");
    const QByteArray second = askWithoutEcho("Kata sandi yang sama sekali lagi: ");
    if (first != second)
        throw std::runtime_error("kedua kata sandi berbeda; tidak ada yang ditulis");
    return QString::fromUtf8(first);
}

} // namespace

void checkPasswordLength(const QString &password)
{
    if (password.toUtf8().size() > maxPasswordBytes)
        throw std::runtime_error(tooLongMessage());
}

void guardClosedStandardInput()
{
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    standardInputWasClosed = true;
    // The lowest free descriptor, which is 0.
    [[maybe_unused]] const int placeholder = ::open("/dev/null", O_RDONLY);
}

QString passwordFromStandardInput()
{
    if (standardInputWasClosed)
        throw std::runtime_error("--password-stdin, tetapi masukan standar tertutup; tidak ada yang ditulis");
    if (::isatty(STDIN_FILENO))
        return passwordFromTerminal();
    const std::optional<QByteArray> line = readLine();
    if (!line)
        throw std::runtime_error("--password-stdin, tetapi masukan standar kosong (tidak ada kata sandi); "
                                 "tidak ada yang ditulis");
    return QString::fromUtf8(*line);
}
