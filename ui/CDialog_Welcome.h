#pragma once
#include <QDialog>
#include <QFont>

class QLabel;

// The splash the main window shows while it builds the model tree and creates the pages.
class CDialog_Welcome : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 233;
    static constexpr int kTextId = 1302;

    explicit CDialog_Welcome(QWidget* parent = nullptr);

    // The text of static 1302 in the UI language (fixed text: the version in it never changes).
    static QString WelcomeText();

    QLabel* m_text = nullptr; // static 1302
    QFont m_font;

protected:
    void paintEvent(QPaintEvent* event) override;
};
