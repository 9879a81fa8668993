#pragma once
#include <QString>

#include <atomic>

class CommonUtils;
class SettingBatch;

// What the production loop (automation/) uses of a model page. The loop runs on its own thread and
// may call every operation from there; the page does its widget work on the GUI thread.
class IAutomationPage {
public:
    // Printers passed and failed in this program run, and the day's counts (restored from the day
    // log's last counter line when the page is constructed).
    struct Counts {
        std::atomic<int> runSuccess{0};
        std::atomic<int> runFailure{0};
        std::atomic<int> daySuccess{0};
        std::atomic<int> dayFailure{0};
    };

    virtual ~IAutomationPage() = default;

    // The page's port object; the loop opens and closes it itself.
    virtual CommonUtils& AutomationPort() = 0;

    // The setting batch a Set of the page would send now: the controls as they stand, the page's
    // input checks (ValidateSettingInputs) and its BuildSettings. False when nothing may be sent:
    // `message` then says why (the checks' messages, or why the build failed).
    virtual bool PrepareSettingBatch(SettingBatch& batch, QString& message) = 0;

    // The automation Enter flag, set by the page when the operator releases the Enter key.
    virtual int EnterPressed() const = 0;
    virtual void ClearEnterPressed() = 0;

    virtual Counts& AutomationCounts() = 0;

    // The automation panel.
    virtual void EnableAutomationUi(bool running) = 0;
    // Adds a line to the status list; with onlyWhenNew, only when the list's last line differs.
    virtual void AddAutomationLine(const QString& line, bool onlyWhenNew) = 0;
    virtual void ClearAutomationList() = 0;
    virtual void SetAutomationProgress(int position) = 0;
};
