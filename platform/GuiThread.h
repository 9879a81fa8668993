#pragma once
#include <functional>

// Work that must happen on the GUI thread (widgets, modal boxes) is handed over here.
namespace platform {

bool IsGuiThread();

// Runs `fn` on the GUI thread and waits for it: inline when called on the GUI thread (or when no
// application object exists). Returns false without running `fn` once ShutdownGuiCalls() has been
// called, so a destructor that joins a worker waiting here never deadlocks.
bool RunOnGuiThread(const std::function<void()>& fn);

// Queues `fn` for the GUI thread and returns at once; dropped after shutdown.
void PostToGuiThread(std::function<void()> fn);

// Ends all waiting and later calls (also done automatically when the application is about to quit).
void ShutdownGuiCalls();
bool GuiCallsShutDown();
// Lets a test that exercised shutdown use the helper again.
void ResumeGuiCalls();

} // namespace platform
