#pragma once
#include "platform/MessageBox.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

class IMainWindowServices;
class QEvent;
class QObject;

// The state of the application object that every subsystem reads and writes.
class CKestrixApp {
public:
    CKestrixApp();
    CKestrixApp(const CKestrixApp&) = delete;
    CKestrixApp& operator=(const CKestrixApp&) = delete;

    QString m_strSwfPath;      // welcome-animation file in the data folder
    QString m_strExePath;      // full path of the running program file
    QString m_strExeFolder;    // program folder, with its trailing separator
    QString m_strDataFolder;   // data folder, with its trailing separator
    QString m_strHandOverPath; // data folder + "tempFile.txt"
    std::atomic<int> m_bSwfPresent{0};
    QString m_strDriverPath;   // unused on this platform (parallel ports go through ppdev)
    QString m_strOldExePath;   // previous program file named by the update hand-over file
    platform::MsgBoxParams m_msgBoxParams;
    std::atomic<int> m_bBusy{0};              // a worker is talking to a printer
    std::atomic<int> m_bSkipValidation{1};    // input checks are collected, not shown; never changed at run time
    std::atomic<int> m_bNeutralEdition{0};    // never changed at run time
    std::atomic<int> m_bProductionEdition{1}; // can only go from 0 to 1
    float m_fVersion = 2.0043f;
    QStringList m_arrComPorts;
    QStringList m_arrLptPorts;
    QStringList m_arrUsbPorts;
    // Whether each cache has been filled since start-up (or the last ForgetPortNames): a listed
    // cache that is empty means the machine has no port of that kind, and it is not read again
    // until a refresh.
    bool m_bComPortsListed = false;
    bool m_bLptPortsListed = false;
    bool m_bUsbPortsListed = false;

    // Guards the three port-name caches and their flags; every listing and CTS probe runs under it.
    std::recursive_mutex m_portCacheLock;

    // Empties the three caches: the next listing of each kind reads the devices again.
    void ForgetPortNames();

    // The main window's services for the pages (null until the main window exists).
    IMainWindowServices* m_pMainWnd = nullptr;

    // Behaviour of the application object: start-up, the update hand-over and the key filter.
    // It lives with the main window in app/ (CKestrixAppStartup.cpp), which only the program links.

    // Prepares the folders and files, runs the main window modally and returns false: the
    // program ends when the main window does.
    bool InitInstance();
    int ExitInstance();
    // Program path and folder, data folder, welcome-animation and hand-over paths.
    void InitPaths();
    // Writes the welcome-animation file of the edition into the data folder.
    void ExtractResources();
    // Finishes an update hand-over left by the previous program (tempFile.txt), if any.
    void FinishUpdateHandOver();
    // Button captions of the message-box kit from strings 139 and 140.
    void InitMessageBoxCaptions();
    // True for a key press that the program swallows (Tab, Enter and Escape outside message
    // boxes, file dialogs and pop-ups).
    bool PreTranslateMessage(QObject* target, QEvent* event);
    // The data folder: appDataFolder + "/Kestrix/", created when missing; exeFolder (with its
    // trailing separator) when appDataFolder is empty or that folder cannot be made.
    static QString ResolveDataFolder(const QString& appDataFolder, const QString& exeFolder);
};

// Writes the bytes of the program's resource `type`/`id` to `path` (created or truncated). True
// when the resource exists, whether or not the file could be written; false when it is missing.
bool ExtractResourceToFile(const QString& path, const QString& type, int id);

extern CKestrixApp theApp;
