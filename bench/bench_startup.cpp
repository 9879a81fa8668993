// Start-up of the program: from process start to the main window's first paint (offscreen), with
// the peak memory of the process, paired in every repetition with a bare Qt window started the same
// way; with the program's own page table (3 page classes) and with every one of its 65 rows filled
// (the empty rows take copies of the existing page classes, here only). Then the time from selecting
// a page in the tree to the end of the paint that shows it: the first visit, which builds the page,
// and later switches between pages already built.
//
// The same start of all 65 pages with a day log of today in c:\Temp: a small one, and one of 100 MB
// whose only counter record stands at its start, behind which every page's day counts lie.
//
// Each run starts this program again as a child ("--child bare", "--child kestrix <pages>",
// "--child visits <pages>"), which reports its moments on stdout and ends at once.
#include "app/CAppKeyFilter.h"
#include "app/CKestrixDlg.h"
#include "app/ModelPageTable.h"
#include "core/CKestrixApp.h"
#include "pages/pos/CDialog_PosA1IV.h"
#include "pages/pos/CDialog_PosA8.h"
#include "pages/pos/CDialog_ZB14.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

int64_t NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Report(const char* key, int64_t value)
{
    std::printf("%s %lld\n", key, static_cast<long long>(value));
    std::fflush(stdout);
}

// The program's page table with `pages` page objects: the rows without a page class take copies
// of the existing classes in turn until that many rows have one.
std::vector<PageMember> MembersWithPages(int pages)
{
    std::vector<PageMember> members = ModelPageMembers();
    const PageFactory copies[] = {MakePage<CDialog_PosA8>, MakePage<CDialog_ZB14>, MakePage<CDialog_PosA1IV>};
    int existing = 0;
    for (const PageMember& m : members)
        existing += m.factory ? 1 : 0;
    size_t next = 0;
    for (PageMember& m : members) {
        if (existing >= pages)
            break;
        if (!m.factory) {
            m.factory = copies[next++ % std::size(copies)];
            ++existing;
        }
    }
    return members;
}

// Selects tree items one after the other, each once the paint showing the previous page is done,
// and reports how long each took: "first_visit" for a page shown for the first time, "switch"
// after that.
class PageVisits : public QObject {
public:
    PageVisits(CKestrixDlg* dlg, QStringList labels)
        : m_dlg(dlg)
        , m_labels(std::move(labels))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { Next(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_waiting || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !m_page || (widget != m_page && !m_page->isAncestorOf(widget)))
            return false;
        // The rest of this paint pass (the page's controls) runs before the queued call.
        m_waiting = false;
        QTimer::singleShot(0, this, [this] {
            Report(m_firstVisit ? "first_visit" : "switch", NowNs() - m_start);
            Next();
        });
        return false;
    }

private:
    void Next()
    {
        if (m_step >= m_labels.size()) {
            m_dlg->close();
            return;
        }
        const QString label = m_labels[m_step++];
        const QList<QTreeWidgetItem*> items = m_dlg->m_tree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        if (items.isEmpty()) {
            m_dlg->close();
            return;
        }
        m_firstVisit = !m_seen.contains(label);
        m_seen << label;
        m_waiting = true;
        m_start = NowNs();
        m_dlg->m_tree->setCurrentItem(items.first());
        m_page = m_dlg->m_pShownPage;
    }

    CKestrixDlg* m_dlg;
    QStringList m_labels;
    QStringList m_seen;
    QPointer<QWidget> m_page;
    qsizetype m_step = 0;
    int64_t m_start = 0;
    bool m_waiting = false;
    bool m_firstVisit = false;
};

// Reports the first paint of the main window (or of the bare window) on stdout; then closes that
// window, or starts the page visits.
class FirstPaint : public QObject {
public:
    FirstPaint(bool mainWindow, bool visits)
        : m_mainWindow(mainWindow)
        , m_visits(visits)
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
        Report("first_paint", NowNs());
        if (m_visits) {
            // POSA8-sized pages: two first visits, then switches between them.
            const QStringList labels = {"POSA8", "QV-Z62", "POSA8", "QV-Z62", "POSA8", "QV-Z62",
                                        "POSA8", "QV-Z62", "POSA8", "QV-Z62", "POSA8", "QV-Z62"};
            new PageVisits(static_cast<CKestrixDlg*>(widget), labels);
        } else {
            QTimer::singleShot(0, widget, &QWidget::close);
        }
        return false;
    }

private:
    bool m_mainWindow;
    bool m_visits;
    bool m_done = false;
};

// What CKestrixApp::InitInstance does, with the benchmark's page table.
void RunProgram(std::vector<PageMember> members)
{
    theApp.InitPaths();
    theApp.ExtractResources();
    theApp.m_bSwfPresent = QFileInfo::exists(theApp.m_strSwfPath) ? 1 : 0;
    theApp.FinishUpdateHandOver();
    theApp.InitMessageBoxCaptions();
    CAppKeyFilter keyFilter;
    qApp->installEventFilter(&keyFilter);
    {
        CKestrixDlg dialog(std::move(members));
        theApp.m_pMainWnd = &dialog;
        dialog.DoModal();
        theApp.m_pMainWnd = nullptr;
    }
    qApp->removeEventFilter(&keyFilter);
}

int RunChild(int argc, char** argv)
{
    const std::string kind = argv[2];
    const int pages = argc >= 4 ? std::atoi(argv[3]) : 3;
    QApplication app(argc, argv);
    FirstPaint probe(kind != "bare", kind == "visits");
    app.installEventFilter(&probe);
    if (kind != "bare") {
        RunProgram(MembersWithPages(pages));
        return theApp.ExitInstance();
    }
    QWidget window;
    window.resize(400, 300);
    window.show();
    return app.exec();
}

// What a child reported: each key with its values in order, and its peak RSS in KiB.
struct ChildReport {
    std::map<std::string, std::vector<double>> values;
    double peakKiB = 0;
};

// Starts a child and collects its report; the first paint comes back as seconds from the start.
bool StartChild(const std::vector<std::string>& childArgs, const std::string& prefix, ChildReport& report)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0); // the platform's notes
    const std::string self = "/proc/self/exe";
    std::vector<char*> args{const_cast<char*>("bench_startup"), const_cast<char*>("--child")};
    for (const std::string& a : childArgs)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("KESTRIX_PREFIX", prefix.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", prefix.c_str(), 1); // mkdtemp made it private
    const int64_t start = NowNs();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status))
        return false;
    std::istringstream lines(text);
    std::string key;
    long long value = 0;
    while (lines >> key >> value)
        report.values[key].push_back(key == "first_paint" ? static_cast<double>(value - start) / 1e9 : value / 1e9);
    report.peakKiB = static_cast<double>(usage.ru_maxrss);
    return report.values.count("first_paint") != 0;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

constexpr double kMiB = 1024.0;

// Runs the repetitions of a benchmark in a prefix of its own, so no operator's data folder is
// touched; a repetition returns false when a child did not report what it was asked for.
void InOwnPrefix(benchmark::State& state, const std::function<bool(const std::string& prefix)>& repetition)
{
    char path[] = "/tmp/kestrix-bench.XXXXXX";
    if (!mkdtemp(path)) {
        state.SkipWithError("no temporary prefix");
        return;
    }
    for (auto _ : state) {
        if (!repetition(path)) {
            state.SkipWithError("a child did not report what it was asked for");
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// One repetition: a bare Qt window, then the program with range(0) pages; the iteration time is
// the program's, the counters put the pair side by side.
void BM_Startup(benchmark::State& state)
{
    const std::string pages = std::to_string(state.range(0));
    InOwnPrefix(state, [&](const std::string& prefix) {
        ChildReport bare;
        ChildReport kestrix;
        if (!StartChild({"bare"}, prefix, bare) || !StartChild({"kestrix", pages}, prefix, kestrix))
            return false;
        const double bareSeconds = bare.values["first_paint"].front();
        const double seconds = kestrix.values["first_paint"].front();
        state.SetIterationTime(seconds);
        state.counters["bare_ms"] = bareSeconds * 1e3;
        state.counters["x_bare"] = seconds / bareSeconds;
        state.counters["peak_MiB"] = kestrix.peakKiB / kMiB;
        state.counters["bare_peak_MiB"] = bare.peakKiB / kMiB;
        return true;
    });
}

// Today's day log in the prefix: a counter record, then lines of the port detection (code page
// 936, CR LF) up to `bytes` bytes in all, as a COM line waiting for its printer leaves the log.
bool WriteDayLog(const std::string& prefix, size_t bytes)
{
    const std::filesystem::path folder = std::filesystem::path(prefix) / "drive_c" / "Temp";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const QDate today = QDate::currentDate();
    char name[64];
    std::snprintf(name, sizeof name, "Kestrix_%d%02d%02d.txt", today.year(), today.month(), today.day());
    std::FILE* file = std::fopen((folder / name).c_str(), "wb");
    if (!file)
        return false;
    const std::string record = "[2026-12-15 08:00:00] *\xB3\xC9\xB9\xA6:12,\xCA\xA7\xB0\xDC:3\n\r\n"; // *成功:12,失败:3
    const std::string detection = "[2026-12-15 08:00:00] COM\xBF\xDA\xB5\xF7\xCA\xD4\xCA\xA7\xB0\xDC\r\n"; // COM口调试失败
    std::string block;
    while (block.size() + detection.size() <= 1 << 20)
        block += detection;
    bool ok = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    size_t written = record.size();
    while (ok && written + detection.size() <= bytes) {
        const size_t n = std::min(block.size(), (bytes - written) / detection.size() * detection.size());
        ok = std::fwrite(block.data(), 1, n, file) == n;
        written += n;
    }
    return std::fclose(file) == 0 && ok;
}

// One repetition: the program with all its pages and a day log of range(0) bytes, the record at
// its start; the iteration time is the first paint.
void BM_StartupWithDayLog(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0));
    InOwnPrefix(state, [&](const std::string& prefix) {
        ChildReport kestrix;
        if (!WriteDayLog(prefix, bytes) || !StartChild({"kestrix", "65"}, prefix, kestrix))
            return false;
        state.SetIterationTime(kestrix.values["first_paint"].front());
        state.counters["day_log_bytes"] = static_cast<double>(bytes);
        state.counters["peak_MiB"] = kestrix.peakKiB / kMiB;
        return true;
    });
}

// One repetition: the program with range(0) pages, two first visits of POSA8-sized pages and ten
// switches between them. The iteration time is the first visit of POSA8.
void BM_PageVisit(benchmark::State& state)
{
    const std::string pages = std::to_string(state.range(0));
    InOwnPrefix(state, [&](const std::string& prefix) {
        ChildReport report;
        if (!StartChild({"visits", pages}, prefix, report) || report.values["first_visit"].size() != 2 ||
            report.values["switch"].empty())
            return false;
        const std::vector<double>& first = report.values["first_visit"];
        const std::vector<double>& switches = report.values["switch"];
        state.SetIterationTime(first.front());
        state.counters["second_first_visit_ms"] = first.back() * 1e3;
        state.counters["switch_median_ms"] = Median(switches) * 1e3;
        state.counters["switch_max_ms"] = *std::max_element(switches.begin(), switches.end()) * 1e3;
        state.counters["peak_MiB"] = report.peakKiB / kMiB;
        return true;
    });
}

BENCHMARK(BM_Startup)->Arg(3)->Arg(65)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartupWithDayLog)->Arg(4096)->Arg(100'000'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PageVisit)->Arg(65)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
