#pragma once
#include <QString>

// What pages need of the main window, without depending on it.
class IMainWindowServices {
public:
    virtual ~IMainWindowServices() = default;
    // Shows the picture of a model name (the main window's key rules apply).
    virtual void ShowModelPicture(const QString& model) = 0;
    // The label of the selected tree item.
    virtual QString SelectedLabel() const = 0;
    // The board revision chosen with the two radio buttons (0 or 1).
    virtual int BoardRevision() const = 0;
};
