#pragma once
// Shared by the page tests: language and locale, scaled time, an operator that drives a page by
// control id, a recorder that answers every message box, and the golden transcripts.
#include "core/CKestrixApp.h"
#include "pages/frame/CModelPage.h"
#include "pages/frame/CPageCombo.h"
#include "platform/Clock.h"
#include "platform/GuiThread.h"
#include "platform/MessageBox.h"
#include "platform/UiLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include "parsers/HexText.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pagetest {

// 1/20: the Set's 1000 ms delay and 3000 ms read window pass in 50 and 150 ms.
constexpr double kScale = 0.05;

class ScaledTime {
public:
    explicit ScaledTime(double scale = kScale) { platform::Clock::SetScale(scale); }
    ~ScaledTime() { platform::Clock::SetScale(1.0); }
};

// UI language and system locale for one test.
class Locale {
public:
    Locale(bool chinese, int lcid)
    {
        platform::SetChineseUiOverride(chinese);
        platform::SetSystemLcidOverride(lcid);
    }
    ~Locale()
    {
        platform::SetChineseUiOverride(std::nullopt);
        platform::SetSystemLcidOverride(std::nullopt);
    }
};

// Answers every message box with `answer` and remembers what was asked, with the state of the
// program at that moment.
class BoxRecorder {
public:
    struct Box {
        platform::MessageBoxRequest request;
        bool onGuiThread = false;
        int busy = 0;             // theApp.m_bBusy while the box is up
        bool waitBoxOpen = false; // a modal box other than this one was still up
    };

    explicit BoxRecorder(int answer = platform::IDOK)
    {
        platform::SetMessageBoxHandler([this, answer](const platform::MessageBoxRequest& r) {
            Box box;
            box.request = r;
            box.onGuiThread = platform::IsGuiThread();
            box.busy = theApp.m_bBusy.load();
            box.waitBoxOpen = QApplication::activeModalWidget() != nullptr;
            boxes.push_back(box);
            if (onBox)
                onBox(box);
            return answer;
        });
    }
    ~BoxRecorder()
    {
        // Back to the test main's handler: a box nobody expects fails the test.
        platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& r) {
            ADD_FAILURE() << "unexpected message box: " << r.caption.toStdString() << ": " << r.text.toStdString();
            return platform::IDCANCEL;
        });
    }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    QStringList Texts() const
    {
        QStringList out;
        for (const Box& b : boxes)
            out << b.request.text;
        return out;
    }

    std::vector<Box> boxes;
    std::function<void(const Box&)> onBox;
};

// Answers every open-file dialog with the next of the given paths (cancel once they are used up)
// and remembers what was asked.
class FileChooser {
public:
    explicit FileChooser(QStringList answers = {})
        : m_answers(std::move(answers))
    {
        platform::SetFileDialogHandler([this](const platform::FileDialogRequest& r) {
            requests.push_back(r);
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        });
    }
    ~FileChooser()
    {
        platform::SetFileDialogHandler([](const platform::FileDialogRequest& r) {
            ADD_FAILURE() << "unexpected file dialog: " << r.filter.toStdString();
            return QString();
        });
    }
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    void Answer(const QString& path) { m_answers.append(path); }

    std::vector<platform::FileDialogRequest> requests;

private:
    QStringList m_answers;
};

// The operator: changes a control the way a person does, so the page's handlers run.
inline void Choose(CModelPage& page, int id, int index)
{
    CPageCombo* combo = page.ComboCtrl(id);
    ASSERT_NE(combo, nullptr) << id;
    ASSERT_TRUE(combo->isEnabled()) << id;
    ASSERT_LT(index, combo->count()) << id;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

inline void ChooseText(CModelPage& page, int id, const QString& text)
{
    CPageCombo* combo = page.ComboCtrl(id);
    ASSERT_NE(combo, nullptr) << id;
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    Choose(page, id, index);
}

// Replaces an edit's text by typing.
inline void Type(CModelPage& page, int id, const QString& text)
{
    QLineEdit* edit = page.EditCtrl(id);
    ASSERT_NE(edit, nullptr) << id;
    ASSERT_TRUE(edit->isEnabled()) << id;
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

inline void Click(CModelPage& page, int id)
{
    QAbstractButton* button = page.ButtonCtrl(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

// Golden transcripts: hex text under tests/fixtures/pages/, '#' starts a comment.
inline QString FixturePath(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../fixtures/pages/") + name);
}

inline QByteArray ReadFixture(const QString& name)
{
    QFile file(FixturePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        return {};
    }
    std::string hex;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype hash = line.indexOf('#');
        hex += (hash < 0 ? line : line.left(hash)).toStdString() + ' ';
    }
    std::string bytes;
    EXPECT_GE(parsers::HexTextToBytes(hex, bytes), 0) << name.toStdString();
    return QByteArray::fromStdString(bytes);
}

inline std::string Hex(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper().toStdString();
}

} // namespace pagetest

namespace pagetest {

// The port-name caches are the program's, shared by all pages: each test lists its own ports.
inline void ForgetPorts()
{
    std::lock_guard<std::recursive_mutex> lock(theApp.m_portCacheLock);
    theApp.m_arrComPorts.clear();
    theApp.m_arrLptPorts.clear();
    theApp.m_arrUsbPorts.clear();
}

} // namespace pagetest
