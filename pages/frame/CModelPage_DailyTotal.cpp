// "当日累计" of the automation panel: the day log of the program's start date in the viewer.
#include "pages/frame/CModelPage.h"

#include "automation/CQueryLog.h"
#include "core/CDayLog.h"
#include "platform/Gbk.h"

void CModelPage::OnDailyTotal()
{
    UpdateData(true);
    // A failed read (no c:\Temp, no file) shows an empty text, without a message; a file refused
    // before it is read (not a regular file, too large) shows it empty too, after saying why.
    QString why;
    if (!theDayLog.ReadAll(&why) && !why.isEmpty())
        ShowPlainMessage(why);
    // The file's bytes as code-page-936 text, up to the first zero byte as the buffer is read.
    m_strDayLogText = theDayLog.m_pBuffer ? platform::FromGbk(QByteArray(theDayLog.m_pBuffer.get())) : QString();
    CQueryLog viewer(this);
    viewer.m_strText = m_strDayLogText;
    viewer.DoModal();
}
