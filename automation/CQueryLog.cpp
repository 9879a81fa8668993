#include "automation/CQueryLog.h"

#include "platform/MessageBox.h"
#include "ui/DialogUnits.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CQueryLog::CQueryLog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置记录查询"));
    const DialogUnits du(font());
    resize(du.Size(309, 177));

    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QString::number(kTextId));
    m_edit->setAccessibleDescription(QString::number(kTextId));
    m_edit->setReadOnly(true);
    // Long lines scroll sideways instead of wrapping, as the log's lines are read one per row.
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_query = new QPushButton(QStringLiteral("查询"), this);
    m_query->setObjectName(QStringLiteral("1"));
    m_query->setAccessibleDescription(QStringLiteral("1"));
    m_query->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setAccessibleDescription(QStringLiteral("2"));
    for (QPushButton* b : {m_query, m_cancel})
        b->setMinimumSize(du.Size(50, 14));
    connect(m_query, &QPushButton::clicked, this, &CQueryLog::OnBnClickedOk);
    connect(m_cancel, &QPushButton::clicked, this, &CQueryLog::OnBnClickedCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_query);
    buttons->addStretch(2);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addLayout(buttons);
}

int CQueryLog::DoModal()
{
    OnInitDialog();
    platform::ExecDialog(*this);
    return platform::IDCANCEL; // only "取消" and the close box end it
}

bool CQueryLog::OnInitDialog()
{
    m_edit->setPlainText(m_strText);
    return true;
}

void CQueryLog::OnBnClickedOk()
{
    // Shows the text it was given again; the log is not read anew while the dialog is open.
    m_edit->setPlainText(m_strText);
}

void CQueryLog::OnBnClickedCancel()
{
    reject();
}
