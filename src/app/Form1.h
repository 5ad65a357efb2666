#pragma once

#include "app/CommandContext.h"
#include "app/PointerState.h"
#include "app/ProgressState.h"
#include "filelist/DragReorder.h"
#include "filelist/FileList.h"

#include <QCursor>
#include <QWidget>
#include <memory>
#include <optional>

class QProgressBar;
class QPushButton;

namespace quorvane {

class Dialogs;
class FileListView;
class ImportRun;
class ListMenu;
class PictureButton;
class SettingsStore;
class WordAutomation;

// What the main window is given by whoever starts the program.
struct AppServices
{
    Dialogs& dialogs;
    SettingsStore& settings;
    WordAutomation* word = nullptr;
    QString programFolder; // the folder of the program file, without a trailing separator
};

// The program's one window: the file list, the two Move buttons, five command buttons and the
// progress bar. Every user command is one of its handlers.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    explicit Form1(const AppServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence, run before the window is first shown. False when the program must end
    // without showing the window.
    bool Form_Load();
    // Shows the window centred on its screen.
    void showCentred();

    CommandContext& context() { return m_context; }
    FileList& fileList() { return m_list; }
    PointerState& pointer() { return m_pointer; }
    ProgressState& progress() { return m_progress; }
    ImportRun& importRun() { return *m_import; }
    bool hasHandPointerPicture() const { return m_handPointer.has_value(); }

    FileListView* ListView1 = nullptr;
    ListMenu* ListMenu1 = nullptr; // the list's context menu
    PictureButton* PushButton5 = nullptr;
    PictureButton* PushButton6 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton10 = nullptr;
    QPushButton* PushButton11 = nullptr;

Q_SIGNALS:
    // The window was closed: the program ends at once.
    void programEnding();

public Q_SLOTS:
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton10_Click();
    void PushButton11_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void connectHandlers();
    void showPointer(int value);
    void showProgress();
    void ListView1_ItemClick();
    void ListView1_MouseMove(QPoint position);
    void ListView1_MouseUp();
    void ListView1_ContextMenu(QPoint position);

    AppServices m_services;
    FileList m_list;
    PointerState m_pointer;
    ProgressState m_progress;
    CommandContext m_context;
    DragReorder m_dragReorder;
    std::unique_ptr<ImportRun> m_import;
    std::optional<QCursor> m_handPointer;
    std::optional<QCursor> m_dragPointer;
};

} // namespace quorvane
