#pragma once
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// "设置记录查询": the day log as read-only text for the operator (the panel's "当日累计"). The text
// is given once, before the dialog is shown; "查询" shows that same text again, "取消" or the close
// box ends the dialog.
class CQueryLog : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 236;
    static constexpr int kTextId = 1027;

    explicit CQueryLog(QWidget* parent = nullptr);

    // Runs the dialog modally (through the platform's modal hook); IDCANCEL when it ends.
    int DoModal();

    // Puts m_strText into edit 1027.
    bool OnInitDialog();
    void OnBnClickedOk();
    void OnBnClickedCancel();

    QString m_strText;
    QPlainTextEdit* m_edit = nullptr; // edit 1027
    QPushButton* m_query = nullptr;   // button 1 "查询"
    QPushButton* m_cancel = nullptr;  // button 2 "取消"
};
