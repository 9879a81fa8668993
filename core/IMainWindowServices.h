#pragma once
#include <QString>

#include <atomic>

// What pages need of the main window, without depending on it.
class IMainWindowServices {
public:
    virtual ~IMainWindowServices() = default;
    // Shows the picture of a model name (the main window's key rules apply).
    virtual void ShowModelPicture(const QString& model) = 0;
    // The label of the selected tree item.
    virtual QString SelectedLabel() const = 0;
    // The board revision chosen with the two radio buttons (0 or 1): g_nBoardVersion.
    virtual int BoardRevision() const = 0;
};

// Board revision of the F70 portable printers: 1 = new board "C-926", 0 = old board "N-517".
// Only the main window's radio buttons write it; the F70 page reads it, also from its worker.
extern std::atomic<int> g_nBoardVersion;
