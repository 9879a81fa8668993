#pragma once
#include <QDate>
#include <QString>

#include <map>

// A snapshot of a page's controls, taken on the GUI thread: what the input checks and the batch
// builder of a page read, on any thread, instead of the widgets. Tests build one by hand.
class PageState {
public:
    struct Control {
        int index = -1;       // item index of a combo or list (-1: none)
        QString text;         // text of an edit, the selected item's text of a combo, a static's text
        bool checked = false; // check box
        bool enabled = true;
        bool visible = true;  // hidden controls are in the snapshot too (their items may still go out)
        QDate date;           // date picker
    };

    // Kind of the port the batch is for (PortType of the port object; 0 none): the selected port
    // entry's, or in a production run the kind the run opens.
    int portKind = 0;
    // The board revision chosen in the main window when the snapshot was taken (0 or 1).
    int boardVersion = 1;

    // A control that the page does not have reads as index 0 ("Not Set"), empty, unchecked,
    // disabled and hidden.
    bool has(int id) const { return m_controls.count(id) != 0; }
    int index(int id) const;
    QString text(int id) const;
    bool checked(int id) const;
    bool enabled(int id) const;
    bool visible(int id) const;
    QDate date(int id) const;

    // Creates the entry when missing (for building a snapshot).
    Control& operator[](int id) { return m_controls[id]; }
    const std::map<int, Control>& controls() const { return m_controls; }

private:
    std::map<int, Control> m_controls;
};
