#pragma once
#include <QSize>

// What the main window tells the model page it shows. A page class derives from its widget base
// and from this interface; a page that does not, or that keeps a default below, ignores the call.
class IModelPage {
public:
    virtual ~IModelPage() = default;
    // Builds the page's window (its controls and their start values) unless it is built already.
    // The main window builds a page when it is first needed and calls this before it shows the
    // page or tells it anything below; a page whose window exists from its construction ignores it.
    virtual void EnsureCreated() {}
    // The board revision (g_nBoardVersion) was switched with the main window's radio buttons
    // while this page was shown (message 1034).
    virtual void OnHardwareVersionChanged() {}
    // The main window has just shown this page for a selection of its tree item (message 1035).
    virtual void OnDialogShown() {}
    // The room the main window can give the page beside its tree has changed (or the page is about
    // to show): the page may lay itself out anew for it. True when its size hint changed.
    virtual bool PlaceForRoom(const QSize& /*room*/) { return false; }
};
