#pragma once
#include "app/ModelPageTable.h"
#include "core/IMainWindowServices.h"
#include "ui/DialogUnits.h"

#include <QByteArray>
#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QSystemTrayIcon>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CDialog_Welcome;
class IModelPage;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScreen;
class QScrollArea;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QWheelEvent;

// The program's main window: the model tree on the left, the page of the selected model beside
// it, the status line, the model picture, Help, the board-revision radios of the F70 page and the
// strip that collapses the window back to the tree. It owns every page object for the whole run.
// The pages and the help text sit in a page area that scrolls when the window, kept inside the
// screen's available area, cannot show the whole page; the tree, status line, Help and the radios
// stay outside it, always in view.
// It keeps an icon in the system tray (where the desktop has one) whose menu checks the maker's
// update server and installs a newer, signed program file (CKestrixDlgUpdate.cpp).
class CKestrixDlg : public QDialog, public IMainWindowServices {
    Q_OBJECT
public:
    static constexpr int IDD = 101;
    enum ControlId {
        IDC_TREE = 1182,
        IDC_STATUS = 1186,
        IDC_OLD_BOARD = 1194,
        IDC_NEW_BOARD = 1195,
        IDC_PICTURE = 1196,
        IDC_HELP = 1220,
        IDC_HELP_TEXT = 1222,
        IDC_STRIP = 1258,
        IDC_PROGRESS = 1260,
    };
    // The tray menu's commands.
    enum CommandId {
        ID_EXIT = 32778,
        ID_CHECK_UPDATE = 32779,
    };
    // The window frame that the window sizes of the layout count (caption and borders), so that
    // the layout keeps the proportions of its arithmetic; the widget itself is the client area.
    static constexpr int kFrameWidth = 4;
    static constexpr int kFrameHeight = 30;

    // Constructs the controls and every page object of `members`, in their order, with no parent.
    explicit CKestrixDlg(std::vector<PageMember> members = ModelPageMembers());
    ~CKestrixDlg() override;

    // OnInitDialog, then the modal loop until the window is closed.
    int DoModal();
    // Title, welcome box, tree and pages, the "Logo" picture, the second radio checked.
    void OnInitDialog();

    // IMainWindowServices
    void ShowModelPicture(const QString& label) override;
    QString SelectedLabel() const override { return m_strSelectedLabel; }
    int BoardRevision() const override { return g_nBoardVersion.load(); }

    // The picture resource a label asks for ("POSA4" -> "IDB_PNG_POSA1IV") in the UI language.
    static QString PictureResourceName(const QString& label);

    void BuildTree();
    QTreeWidgetItem* InsertModel(const QString& label, QTreeWidgetItem* parent, int member);
    void AddProductionItems();
    // flag 0: a page at its creation (placed and hidden); flag 1: the help text (placed).
    void PlaceChildDialog(QWidget* window, int flag);
    // Where PlaceChildDialog puts the window, on the page area's contents.
    QPoint ChildDialogPosition(const QWidget* window, int flag) const;
    // flag 0: first layout; flag 1: collapse to the tree.
    void Layout(int flag);
    void UpdateStatusText(const QString& family, const QString& model);
    // The status line for a selected tree item: its family, and the model when it is one.
    void ShowStatusFor(const QTreeWidgetItem* item);
    void OnHelp();
    void OnCollapseStrip();
    void OnOldBoard();
    void OnNewBoard();

    // Tray icon and update
    // Left click: the window comes back; right click: the menu, unless a worker or the update runs.
    void OnTrayNotify(QSystemTrayIcon::ActivationReason reason);
    void OnExit();
    // Starts the update thread in its check phase (nothing while an update runs).
    void OnCheckUpdate();
    // Starts the update thread in its download phase once the operator agreed to download.
    void OnStartUpdateDownload();
    static int UpdateThreadProc(CKestrixDlg* dlg);
    // One run of the update thread: the check or the download phase (m_bCheckPhase).
    void UpdateWorker();
    // True while an update thread has not returned yet.
    bool UpdateThreadRunning() const;
    // The version number of a version file: the text after its first 8 bytes read as a decimal
    // number the way atof does (C locale), 0 when the file has fewer than 9 bytes.
    static float ReadVersionNumber(const QByteArray& versionFile);

    // The window shown for a tree item (its page object, or the empty page area while the page
    // class does not exist yet); null for roots and the node. A page object may not be built yet.
    QWidget* PageOf(const QTreeWidgetItem* item) const;
    // The same window, built (IModelPage::EnsureCreated), sized and placed: what a selection shows.
    QWidget* CreatedPageOf(const QTreeWidgetItem* item);
    // The page object of the first member of a class; null when the class does not exist yet.
    QWidget* PageObject(const char* className) const;
    // The window size the layout works with: the client size plus the frame.
    QSize WindowSize() const;
    // The window size the page asks for (what the window would be on a screen large enough); the
    // window is this size wherever the screen allows it, and its page area scrolls where not.
    QSize LayoutSize() const { return m_szLayout; }
    // The screen area the window keeps inside: the available area of the window's screen, or the
    // area a test gives (an empty rectangle gives the screen's back).
    QRect AvailableGeometry() const;
    // A test's area, as if the window had moved to a screen of that area: the shown page is placed
    // and the window fitted anew for it.
    void SetAvailableGeometry(const QRect& area);
    // The page's size that needs no scroll bar on the available area, with the window at its home
    // position: the room beside the tree and under the status line.
    QSize PageRoom() const;
    // Where the window stands on its screen, whatever page it shows: (100, 0), moved left and up
    // only as far as the available area needs for the largest window a page asks for there. The
    // window is sized within the room from there to the area's edges.
    QPoint HomePosition() const;

    // Controls
    QTreeWidget* m_tree = nullptr;
    QLabel* m_status = nullptr;
    QRadioButton* m_radioOldBoard = nullptr;
    QRadioButton* m_radioNewBoard = nullptr;
    QLabel* m_picture = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QPlainTextEdit* m_editHelp = nullptr;
    QLabel* m_strip = nullptr;
    QProgressBar* m_progress = nullptr;
    QScrollArea* m_pageArea = nullptr; // beside the tree, under the status line
    QWidget* m_pageHost = nullptr;     // the page area's contents: the pages and the help text
    QSystemTrayIcon* m_nid = nullptr; // the tray icon; shown only where a system tray exists
    QMenu* m_trayMenu = nullptr;      // menu 188: Check Update, Exit

    // Geometry taken when the tree is built
    QSize m_rcInitial;
    QSize m_rcPicture;
    QSize m_rcTree;
    QSize m_rcStatus;

    int m_nCloseMode = 0;
    int m_bPageShown = 0;
    int m_nKeyStep = 0; // presses of the hidden key sequence matched so far
    int m_bCheckPhase = 0;         // 1 while checking, 0 while downloading
    int m_bHelpMode = 0;
    std::atomic<int> m_bUpdating{0}; // 1 while the update thread works
    float m_fNewVersion = 0.0f;      // the number read from the version file
    QString m_strNewExePath;         // where the new program file is put
    // The version file's bytes of the last check: the signature of the download covers them.
    QByteArray m_versionText;
    QTreeWidgetItem* m_hRootPos = nullptr;
    QTreeWidgetItem* m_hRootCustomer = nullptr;
    QTreeWidgetItem* m_hRootMicro = nullptr;
    QTreeWidgetItem* m_hRootPortable = nullptr;
    QTreeWidgetItem* m_hRootProduction = nullptr;
    QTreeWidgetItem* m_hRootWiFi = nullptr;
    QTreeWidgetItem* m_hRootAllInOne = nullptr;
    QTreeWidgetItem* m_hNodeH13 = nullptr;
    CDialog_Welcome* m_pWelcome = nullptr;
    QWidget* m_pShownPage = nullptr;
    QPixmap m_hPictureBitmap;
    QString m_strFamily;
    QString m_strStatusText;
    QString m_strSelectedLabel;
    QString m_strHelpText; // the text Help shows, with the original line ends
    QTreeWidgetItem* m_hParentItem = nullptr;

protected:
    // The main window's message pre-translation for itself, its pages and their controls: the
    // strip follows the mouse, arrow keys are swallowed and drive the hidden sequence, the wheel
    // scrolls the page area unless a value control the operator chose takes it (OnPageWheel).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Puts the window back at its home position (HomePosition) on every paint.
    void paintEvent(QPaintEvent* event) override;
    // Once the window exists on a screen: a move to another screen, or a change of the screen's
    // available area, places the shown page anew (OnRoomChanged).
    void showEvent(QShowEvent* event) override;
    // Minimising hides the window while the tray icon is there to bring it back.
    void changeEvent(QEvent* event) override;
    // After an accepted update the new program file is started as the window closes. While the
    // update runs the window system's close request is refused.
    void closeEvent(QCloseEvent* event) override;

private:
    struct PageSlot {
        PageMember member;
        std::unique_ptr<QWidget> object; // the page object, when its class exists
        QWidget* window = nullptr;       // what its tree item shows, once adopted
        bool placed = false;             // sized and placed for its first showing
    };

    void OnSelectionChanged();
    // The wheel over the page area: a combo, spin box, slider or date edit takes it only while it
    // has the keyboard focus; otherwise it scrolls the page area, sideways with Shift where the
    // page area has a range across. True when the wheel was handled here.
    bool OnPageWheel(QWidget* target, QWheelEvent* event);
    void OnItemClicked(QTreeWidgetItem* item);
    void OnTvnSelchanging(QTreeWidgetItem* leaving);
    void OnTvnSelchanged(QTreeWidgetItem* item);
    void InsertEntries(const std::vector<TreeEntry>& entries);
    QTreeWidgetItem** PlaceItem(TreePlace place);
    int MemberIndex(const char* className) const;
    // The member index a tree item shows; -1 for roots and the node.
    int MemberOf(const QTreeWidgetItem* item) const;
    // A window's model-page interface, with the page built first: everything the main window tells
    // a page goes through here (null: not a model page).
    static IModelPage* ModelPageOf(QWidget* window);
    void ResizeWindow(int width, int height);
    // The page laid out for the room it has here (IModelPage::PlaceForRoom); a page that changed
    // its layout takes its new size and its place in the page area again.
    void PlacePageForRoom(QWidget* page);
    // The window sized for the page, with the tree, status line, Help and the radios laid out in it.
    void FitWindowToPage(const QWidget* page);
    // The room has changed (another screen, another available area): the shown page is placed
    // anew and the window fitted to it.
    void OnRoomChanged();
    void OnScreenChanged(QScreen* screen);
    // Sizes the window for a layout of `layout` (window size), bounded by the available area, and
    // the page area to the rest of the client area beside the tree and under the status line.
    void FitWindow(const QSize& layout);
    // Where the page area's contents start in the window's client coordinates.
    QPoint PageAreaOrigin() const;
    void SetTopmost(bool topmost);
    void SetEditText(const QString& text);
    void CreateTrayIcon();
    void StartUpdateThread();
    // Ends a running update thread (the transfer is abandoned, no box is shown) and joins it.
    void StopUpdateThread();
    // The update's message boxes: the kit's box owned by the main window, caption string 141.
    int UpdateMessageBox(int stringId, unsigned style);
    int UpdateMessageText(const QString& text, unsigned style);
    bool WriteHandOverFile();

    DialogUnits m_du;
    QSize m_szLayout;    // the window size the layout asks for (LayoutSize)
    QRect m_rcAvailable; // the area a test gives; empty: the screen's
    QPointer<QScreen> m_watchedScreen; // the screen whose available area the window follows
    std::vector<PageSlot> m_pages;
    int m_nBoardPage = -1;                       // member index of the F70 page
    QTreeWidgetItem* m_pSelectedItem = nullptr;  // the selection the last change left

    std::thread m_updateThread;
    std::atomic<bool> m_bUpdateThreadDone{true};
    std::atomic<bool> m_bStopUpdate{false}; // the window is going away: abandon the update
};
