// Start-up of the program: from process start to the main window's first paint (offscreen), with
// the peak memory of the process, next to a bare Qt window started the same way. Each run starts
// this program again as a child ("--child kestrix" or "--child bare"), which reports the moment of
// its first paint and ends at once.
#include "app/CKestrixDlg.h"
#include "core/CKestrixApp.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int64_t NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Reports the first paint of a window of the given kind on stdout, then closes that window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(bool mainWindow)
        : m_mainWindow(mainWindow)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_done || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow() || (m_mainWindow && !qobject_cast<CKestrixDlg*>(widget)))
            return false;
        m_done = true;
        std::printf("%lld\n", static_cast<long long>(NowNs()));
        std::fflush(stdout);
        QTimer::singleShot(0, widget, &QWidget::close);
        return false;
    }

private:
    bool m_mainWindow;
    bool m_done = false;
};

int RunChild(int argc, char** argv, bool kestrix)
{
    // What the program's main does, with the probe added.
    QApplication app(argc, argv);
    FirstPaint probe(kestrix);
    app.installEventFilter(&probe);
    if (kestrix) {
        theApp.InitInstance();
        return theApp.ExitInstance();
    }
    QWidget window;
    window.resize(400, 300);
    window.show();
    return app.exec();
}

// Starts a child and returns the nanoseconds to its first paint and its peak RSS in KiB.
bool StartChild(const char* kind, const std::string& prefix, double& seconds, double& peakKiB)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = "/proc/self/exe";
    char* args[] = {const_cast<char*>("bench_startup"), const_cast<char*>("--child"), const_cast<char*>(kind), nullptr};

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("KESTRIX_PREFIX", prefix.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", prefix.c_str(), 1); // mkdtemp made it private
    const int64_t start = NowNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return false;
    }
    char line[64] = {};
    size_t used = 0;
    ssize_t n = 0;
    while (used < sizeof line - 1 && (n = read(out[0], line + used, sizeof line - 1 - used)) > 0)
        used += static_cast<size_t>(n);
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const long long shown = std::atoll(line);
    if (shown <= 0 || !WIFEXITED(status))
        return false;
    seconds = static_cast<double>(shown - start) / 1e9;
    peakKiB = static_cast<double>(usage.ru_maxrss);
    return true;
}

// Each benchmark runs the program in its own prefix, so no operator's data folder is touched.
std::string MakePrefix()
{
    char path[] = "/tmp/kestrix-bench.XXXXXX";
    return mkdtemp(path) ? std::string(path) : std::string();
}

void Measure(benchmark::State& state, const char* kind)
{
    const std::string prefix = MakePrefix();
    if (prefix.empty()) {
        state.SkipWithError("no temporary prefix");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!StartChild(kind, prefix, seconds, peak)) {
            state.SkipWithError("the child did not report its first paint");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_RSS_KiB"] = peak;
    std::error_code ignored;
    std::filesystem::remove_all(prefix, ignored);
}

void BM_StartupKestrix(benchmark::State& state)
{
    Measure(state, "kestrix");
}
void BM_StartupBareQtWindow(benchmark::State& state)
{
    Measure(state, "bare");
}

BENCHMARK(BM_StartupBareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupKestrix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv, std::strcmp(argv[2], "kestrix") == 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
