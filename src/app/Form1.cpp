/*
 * Builds the main window by hand, with sizes given in twips and converted to pixels, and connects
 * each button and list event to a handler. The handlers pass the shared CommandContext to free
 * command functions; that context bundles the file list, its view, the pointer and progress
 * states, the dialogs, the settings, the program folder and the word processor. Importing goes to
 * an ImportRun object instead. PointerState and ProgressState signal their changes, and
 * showPointer and showProgress draw them onto the window. The constructor lays the window out
 * before it connects anything, and Form_Load runs before the window is shown.
 */
#include "app/Form1.h"

#include "app/AppTitle.h"
#include "app/ErrorGuard.h"
#include "app/FileExists.h"
#include "app/ListMenu.h"
#include "app/Locations.h"
#include "app/PictureButton.h"
#include "app/Skin.h"
#include "filelist/AddFilesCommand.h"
#include "filelist/DropCommands.h"
#include "filelist/FileListView.h"
#include "filelist/PruneCommands.h"
#include "filelist/ReorderCommands.h"
#include "folderscan/AddAllCommand.h"
#include "platform/CursorFile.h"
#include "platform/Failure.h"
#include "platform/SettingsStore.h"
#include "samples/Samples.h"
#include "wordimport/ImportRun.h"
#include "wordimport/WordChecks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace quorvane {

namespace {
// Layout figures are in twips, and 15 of them make one pixel, so the fixed width of 8040 twips is
// 536 pixels.
constexpr int kTwipsPerPixel = 15;

// Each figure is divided on its own with integer truncation: twips(120, 120, 6840, 2535) gives a
// rectangle at 8, 8 that is 456 by 169 pixels.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}
} // namespace

// m_context binds references to m_list, the view and the two states, so those members are
// declared, and therefore built, before it; ListView1 is a public member declared ahead of them,
// so it exists by the time *ListView1 is bound.
Form1::Form1(const AppServices& services, QWidget* parent)
    : QWidget(parent), ListView1(new FileListView(this)),
      m_services(services), m_context{m_list,
                                      *ListView1,
                                      m_pointer,
                                      m_progress,
                                      services.dialogs,
                                      services.settings,
                                      services.programFolder,
                                      services.word},
      m_import(std::make_unique<ImportRun>())
{
    layOut();
    connectHandlers();
}

Form1::~Form1() = default;

void Form1::layOut()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(8040 / kTwipsPerPixel, 4815 / kTwipsPerPixel);
    setWindowTitle(QStringLiteral("Form1"));
    setFont(arialBold(9));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Mouse tracking delivers moves even when no button is pressed, which mouseMoveEvent needs in
    // order to reset the pointer.
    setMouseTracking(true);

    ListView1->setObjectName(QStringLiteral("ListView1"));
    // The view draws the FileList's own model and selection, so any command that changes the list
    // shows at once.
    ListView1->setModel(&m_list.model());
    ListView1->setSelectionModel(&m_list.selection());
    ListView1->setGeometry(twips(120, 120, 6840, 2535));
    ListView1->setFont(arialBold(9));
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListMenu1 = new ListMenu(m_context, this);
    ListView1->setToolTip(
        QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line "
                       "to right and out of window to reveal full names."));

    // Every command button gets the same font and white face, and the window becomes its event
    // filter so that eventFilter sees moves over it; the button is returned so that creating one
    // can be assigned in a single expression.
    auto makeButton = [this](QPushButton* button, const char* name, const QString& caption, QRect geometry) {
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setGeometry(geometry);
        button->setFont(arialBold(11.25));
        QPalette colours = button->palette();
        colours.setColor(QPalette::Button, Qt::white);
        button->setPalette(colours);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        return button;
    };
    PushButton5 = new PictureButton(this);
    makeButton(PushButton5, "PushButton5", QStringLiteral("Move Up"), twips(7080, 120, 840, 1200));
    PushButton5->setIcon(QIcon(QStringLiteral(":/icons/move-up.png")));
    PushButton5->setIconSize(QSize(32, 32));
    PushButton6 = new PictureButton(this);
    makeButton(PushButton6, "PushButton6", QStringLiteral("Move Down"), twips(7080, 1440, 840, 1200));
    PushButton6->setIcon(QIcon(QStringLiteral(":/icons/move-down.png")));
    PushButton6->setIconSize(QSize(32, 32));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twips(120, 4290, 7800, 405));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setFocusPolicy(Qt::TabFocus);
    // Draws the progress state as it already stands, before any change signal arrives.
    showProgress();

    PushButton1 = makeButton(new QPushButton(this), "PushButton1", QStringLiteral("Add Text File(s)"),
                             twips(120, 2760, 3840, 405));
    PushButton4 = makeButton(new QPushButton(this), "PushButton4",
                             QStringLiteral("Add All Text File(s) In Folder"), twips(4080, 2760, 3840, 405));
    PushButton2 = makeButton(new QPushButton(this), "PushButton2", QStringLiteral("Start Importing"),
                             twips(120, 3780, 7800, 405));
    PushButton10 = makeButton(new QPushButton(this), "PushButton10", QStringLiteral("Clear List"),
                              twips(120, 3270, 3840, 405));
    PushButton11 = makeButton(new QPushButton(this), "PushButton11",
                              QStringLiteral("Load Sample/Example Files"), twips(4080, 3270, 3840, 405));

    QWidget* const tabOrder[] = {ListView1,   PushButton5, PushButton6,  ProgressBar1, PushButton1,
                                 PushButton4, PushButton2, PushButton10, PushButton11};
    for (std::size_t i = 0; i + 1 < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

void Form1::connectHandlers()
{
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &QPushButton::clicked, this, &Form1::PushButton5_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton10, &QPushButton::clicked, this, &Form1::PushButton10_Click);
    connect(PushButton11, &QPushButton::clicked, this, &Form1::PushButton11_Click);
    // Whenever a state signals a change, the window redraws the pointer or the bar from that
    // state.
    connect(&m_pointer, &PointerState::changed, this, &Form1::showPointer);
    connect(&m_progress, &ProgressState::changed, this, &Form1::showProgress);

    // The list's own handlers.
    connect(ListView1, &FileListView::doubleClicked, this, [this] { RemoveSelectedItem(m_list, m_pointer); });
    // The Delete key removes the selected item, just as a double-click does.
    connect(ListView1, &FileListView::deletePressed, this, [this] { RemoveSelectedItem(m_list, m_pointer); });
    connect(ListView1, &FileListView::mousePressed, this, [this] { m_dragReorder.ListView1_MouseDown(); });
    connect(ListView1, &FileListView::itemClicked, this, [this] { ListView1_ItemClick(); });
    connect(ListView1, &FileListView::mouseMoved, this,
            [this](Qt::MouseButtons, QPoint position) { ListView1_MouseMove(position); });
    connect(ListView1, &FileListView::mouseReleased, this, [this] { ListView1_MouseUp(); });
    connect(ListView1, &FileListView::customContextMenuRequested, this, &Form1::ListView1_ContextMenu);
    // The drop test needs no window state; its answer goes back through the accept flag that the
    // view passes in.
    connect(ListView1, &FileListView::dragOver, this,
            [](const QMimeData* data, bool* accept) { *accept = ListView1_OLEDragOver(data); });
    connect(ListView1, &FileListView::dropped, this,
            [this](const QMimeData* data) { ListView1_OLEDragDrop(m_context, data); });
}

bool Form1::Form_Load()
{
    // Each step and each test runs inside the guard, tagged with a number that stands for it in
    // the guard's reports.
    ErrorGuard guard(m_services.dialogs, location::FormLoad);
    const QString folder = m_services.programFolder;

    guard.step(102, [&] { ApplySkin(*this, folder); });
    // The hand pointer picture is loaded only when its file is found; without it, showPointer
    // shows the normal pointer for Custom.
    if (guard.test(104, [&] { return FileExists(folder + QStringLiteral("/HAND-M.CUR")); }))
        guard.step(106, [&] { m_handPointer = loadCursorFile(folder + QStringLiteral("/HAND-M.CUR")); });

    // The sample list is recorded while the setting is empty: on the first start, and again while the
    // sample folder yields nothing (or the first recording failed).
    QString snapshot;
    guard.step(108, [&] { snapshot = m_services.settings.read(QStringLiteral("Snapshot"), QString()); });
    if (guard.test(108, [&] { return snapshot.isEmpty(); }))
        guard.step(108, [&] { RecordSamples(m_services.settings, folder); });
    // Emptied so that, if the second read fails, the test below sees an empty value and records
    // again instead of relying on the first read.
    snapshot.clear();
    guard.step(124, [&] { snapshot = m_services.settings.read(QStringLiteral("Snapshot"), QString()); });
    if (guard.test(124, [&] { return snapshot.isEmpty(); }))
        guard.step(124, [&] { RecordSamples(m_services.settings, folder); });

    guard.step(126, [&] { setWindowTitle(kProductName); });
    guard.step(126, [&] { setWindowIcon(QIcon(QStringLiteral(":/icons/quorvane.png"))); });
    guard.step(126, [&] { SetAppTitle(); });
    guard.step(128, [&] { m_list.model().addColumn(QStringLiteral("Text File(s)")); });
    // The width is set only after step 128 has added the list's column.
    guard.step(130, [&] { ListView1->setColumnWidthTwips(1, 6500); });

    bool officeAvailable = true;
    guard.step(132, [&] {
        // A missing word processor is thrown as a Failure inside the step, so the guard treats it
        // like any other failing step; otherwise the check's answer decides whether the program
        // goes on.
        if (!m_services.word)
            throw Failure(QStringLiteral("No word processor is available"));
        officeAvailable = CheckWordInstalled(*m_services.word, m_services.dialogs);
    });
    return officeAvailable;
}

void Form1::showCentred()
{
    // Falls back to the primary screen; if there is no screen at all, the window is shown where it
    // already is.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The frame geometry includes the window's border and title, so the whole window is
        // centred, not just its inside.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}

void Form1::showPointer(int value)
{
    // Custom uses the hand picture only when Form_Load loaded it; any other value, and Custom
    // without the picture, restores the window's normal pointer.
    if (value == PointerState::Busy)
        setCursor(Qt::WaitCursor);
    else if (value == PointerState::Custom && m_handPointer)
        setCursor(*m_handPointer);
    else
        unsetCursor();
}

void Form1::showProgress()
{
    // Rounded and then clamped to the bar's range of 0 to 100: a value of 100.6 shows as 100, and
    // -3 shows as 0.
    ProgressBar1->setValue(qBound(0, qRound(m_progress.value()), 100));
    QString text = m_progress.text();
    // Each '%' is doubled because the text becomes the bar's format string, where '%' starts
    // placeholders such as %p; the text '50%' is passed as '50%%'.
    ProgressBar1->setFormat(text.replace(QLatin1Char('%'), QStringLiteral("%%")));
}

void Form1::PushButton1_Click()
{
    // The namespace qualifier is needed: without it, the name would find this member function and
    // call it again.
    quorvane::PushButton1_Click(m_context);
}

void Form1::PushButton2_Click()
{
    // Importing goes through the window's one ImportRun, the same object that closeEvent tells
    // about closing.
    m_import->PushButton2_Click(m_context);
}

void Form1::PushButton4_Click()
{
    quorvane::PushButton4_Click(m_context);
}

void Form1::PushButton5_Click()
{
    quorvane::PushButton5_Click(m_context);
}

void Form1::PushButton6_Click()
{
    quorvane::PushButton6_Click(m_context);
}

void Form1::PushButton10_Click()
{
    quorvane::PushButton10_Click(m_context);
}

void Form1::PushButton11_Click()
{
    quorvane::PushButton11_Click(m_context);
}

void Form1::ListView1_ItemClick()
{
    // The drag picture is loaded on the first item click, and loading is tried again on each later
    // click while the picture is still missing.
    if (!m_dragPointer) {
        try {
            m_dragPointer = loadCursorFile(m_services.programFolder + QStringLiteral("/drag.ico"));
        } catch (const Failure&) {
            // Without its picture the list keeps the arrow while an item is dragged.
        }
    }
    ListView1->setListPointer(PointerState::Custom, m_dragPointer ? &*m_dragPointer : nullptr);
    m_dragReorder.ListView1_ItemClick(m_list);
}

void Form1::ListView1_MouseMove(QPoint position)
{
    // Passes the item under the position inside the list, and the pointer's vertical position in
    // screen coordinates.
    m_dragReorder.ListView1_MouseMove(m_context, ListView1->hitTest(position), QCursor::pos().y());
}

void Form1::ListView1_MouseUp()
{
    m_dragReorder.ListView1_MouseUp();
    ListView1->setListPointer(1);
}

void Form1::ListView1_ContextMenu(QPoint position)
{
    // The menu takes the button's release: the press must not leave an item drag going.
    ListView1_MouseUp();
    // The requested position is relative to the list's viewport, so it is mapped from the viewport
    // to the screen.
    ListMenu1->popup(ListView1->viewport()->mapToGlobal(position));
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The import run learns of the closing before the event is accepted, and programEnding is
    // emitted last.
    m_import->windowClosing();
    event->accept();
    Q_EMIT programEnding();
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over a control that the control leaves unhandled also arrive here: only the bare
    // background counts.
    if (!m_pointer.isBusy() && !childAt(event->position().toPoint()))
        m_pointer.setValue(PointerState::Default);
    QWidget::mouseMoveEvent(event);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // Only buttons have this filter installed, through makeButton; hovering over one shows the
    // Custom pointer unless the window is busy.
    if (event->type() == QEvent::MouseMove && qobject_cast<QPushButton*>(watched) && !m_pointer.isBusy())
        m_pointer.setValue(PointerState::Custom);
    // The event is never consumed here, so the buttons still handle their own moves.
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvane
