// TForm1: the window's construction and the handlers of its controls.
#include "window/Unit1.h"

#include <QFrame>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <thread>

#include "board/painting.h"
#include "board/render.h"
#include "board/sampling.h"
#include "grid/levels.h"
#include "solver/result_files.h"
#include "solver/solver_process.h"
#include "solver/solver_script.h"
#include "solver/analysis_values.h"
#include "solver/work_folder.h"
#include "solver/work_folder_lock.h"
#include "window/event_guard.h"
#include "window/form_builder.h"
#include "window/form_button.h"
#include "window/form_label.h"
#include "window/form_layout.h"
#include "window/form_shape.h"

namespace zorvant {

namespace {

// Turns clicks and mouse events into changes of one shared state, game_, and of the board raster
// inside it. A level is loaded into game_.level and drawn; strokes change pixels, and releasing
// the mouse reads those pixels back into the grid, so the raster is where the player's structure
// comes from. The analysis reads the board again, runs the solver in a locked work folder, loads
// its results into the grid and shows the verdict. ViewMode ties this together: a press takes up a
// tool only in the model view, which an analysis leaves and RESTART or MODIFY brings back.
constexpr int kBrushReach = 48;

void Pause(std::chrono::milliseconds duration) {
    // The window's thread sleeps and handles nothing meanwhile.
    if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

// Disabling the focused button would make Qt hand the focus on to the next button, where a
// key pressed meanwhile would press that one; like the desktop, leave the focus on no control.
void DisableKeepingFocusAway(QPushButton* button) {
    // Asked before disabling, because setEnabled(false) itself takes the focus off the button.
    const bool had_focus = button->hasFocus();
    button->setEnabled(false);
    if (had_focus) {
        if (QWidget* focused = button->window()->focusWidget()) focused->clearFocus();
    }
}

}  // namespace

// The order of the steps matters: controls must exist before FindControls looks them up, their
// pointers must be set before ConnectEvents uses them, and FormCreate writes to labels, buttons
// and the board.
TForm1::TForm1(GameParameters parameters, QWidget* parent)
    : QWidget(parent),
      parameters_(std::move(parameters)),
      scroll_area_(new QScrollArea(this)),
      content_(new QWidget(scroll_area_)) {
    const FormRow& form = Form1Layout();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(form.caption));
    setFont(DesktopFont(form.font));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    // The controls lie on a fixed-size area; a smaller window scrolls it, nothing stretches.
    auto* frame_layout = new QVBoxLayout(this);
    frame_layout->setContentsMargins(0, 0, 0, 0);
    scroll_area_->setFrameShape(QFrame::NoFrame);
    scroll_area_->setFocusPolicy(Qt::NoFocus);
    scroll_area_->setWidgetResizable(false);
    scroll_area_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frame_layout->addWidget(scroll_area_);
    content_->setObjectName(QStringLiteral("ClientArea"));
    content_->setFixedSize(form.content_width, form.content_height);
    scroll_area_->setWidget(content_);
    BuildForm1Controls(*content_, game_.board);

    FindControls();
    ConnectEvents();
    move(form.left, form.top);
    resize(form.client_width, form.client_height);
    Button8->setFocus();

    // Guarded like a click, so a failure while loading level 1 is reported in the error box
    // instead of leaving the constructor.
    RunGuarded(this, [this] { FormCreate(); });
}

// Looks controls up by object name, nested ones included, so these names must match those given
// when the controls are built. A name not found gives a null pointer, and later code uses the
// pointers without checking.
void TForm1::FindControls() {
    const auto find = [this]<typename Control>(Control*& control, const char* name) {
        control = content_->findChild<Control*>(QString::fromLatin1(name));
    };
    find(Label1, "Label1");
    find(Label2, "Label2");
    find(Label3, "Label3");
    find(Label4, "Label4");
    find(Label5, "Label5");
    find(Label6, "Label6");
    find(Label7, "Label7");
    find(Label8, "Label8");
    find(Shape1, "Shape1");
    find(Shape2, "Shape2");
    find(Shape3, "Shape3");
    find(Shape4, "Shape4");
    find(Shape5, "Shape5");
    find(Shape6, "Shape6");
    find(Panel1, "Panel1");
    find(Image1, "Image1");
    find(Button1, "Button1");
    find(Button2, "Button2");
    find(Button3, "Button3");
    find(Button5, "Button5");
    find(Button6, "Button6");
    find(Button7, "Button7");
    find(Button8, "Button8");
    find(Button9, "Button9");
    find(Button11, "Button11");
    find(Button12, "Button12");
    find(Button13, "Button13");
    find(Button14, "Button14");
}

void TForm1::Guarded(void (TForm1::*handler)()) {
    RunGuarded(this, [this, handler] { (this->*handler)(); });
}

// With the window as context object the connection ends when the window does. Handlers may throw,
// since Guarded stops the exception before it reaches Qt's event loop.
void TForm1::ConnectClick(FormButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded(handler); });
}

void TForm1::ConnectAnalysisClick(FormButton* button, void (TForm1::*handler)()) {
    // The analysis holds the window for seconds; what the player did meanwhile is not replayed.
    connect(button, &QPushButton::clicked, this,
            [this, handler] { RunGuardedDroppingInput(this, [this, handler] { (this->*handler)(); }); });
}

void TForm1::ConnectEvents() {
    ConnectClick(Button8, &TForm1::Button8Click);
    ConnectAnalysisClick(Button9, &TForm1::Button9Click);
    ConnectClick(Button12, &TForm1::Button12Click);
    ConnectClick(Button1, &TForm1::Button1Click);
    ConnectClick(Button2, &TForm1::Button2Click);
    ConnectClick(Button3, &TForm1::Button3Click);
    ConnectClick(Button5, &TForm1::Button5Click);
    ConnectClick(Button6, &TForm1::Button6Click);
    ConnectClick(Button7, &TForm1::Button7Click);
    ConnectClick(Button11, &TForm1::Button11Click);
    ConnectClick(Button13, &TForm1::Button13Click);
    ConnectClick(Button14, &TForm1::Button14Click);
    // Capturing the event by reference is enough here: RunGuarded calls the inner lambda before it
    // returns.
    Image1->OnMouseDown([this](const BoardMouseEvent& event) { RunGuarded(this, [&] { Image1MouseDown(event); }); });
    Image1->OnMouseMove([this](const BoardMouseEvent& event) { RunGuarded(this, [&] { Image1MouseMove(event); }); });
    Image1->OnMouseUp([this](const BoardMouseEvent& event) { RunGuarded(this, [&] { Image1MouseUp(event); }); });
}

// BoardImage paints from the canvas it refers to, not from a copy, so drawing into game_.board and
// scheduling a repaint is all a change needs.
void TForm1::BoardChanged() { Image1->update(); }

void TForm1::showEvent(QShowEvent* event) {
    // Installing the same filter again replaces it, so a second showing adds nothing.
    if (QWindow* window = windowHandle()) window->installEventFilter(&whole_pixel_pointer_);
    QWidget::showEvent(event);
}

// An empty program_directory stands for the folder of the running executable.
WorkDirectory TForm1::ProgramFolder() const {
    return WorkDirectory(parameters_.program_directory.empty() ? ExecutableDirectory() : parameters_.program_directory);
}

// ---- Level selection, restart, modify ----

void TForm1::FormCreate() { SelectLevel(1); }

void TForm1::Button12Click() { SelectLevel(1); }
void TForm1::Button2Click() { SelectLevel(2); }
void TForm1::Button3Click() { SelectLevel(3); }
void TForm1::Button5Click() { SelectLevel(4); }
void TForm1::Button6Click() { SelectLevel(5); }

void TForm1::SelectLevel(std::int32_t n) {
    game_.Level = n;
    LoadLevel(game_.Level);
    // The programmatic click on RESTART: an error inside it ends this selection too.
    Button8Click();
}

// The qualified call reaches the free function; inside the class the plain name would find this
// method instead.
void TForm1::LoadLevel(std::int32_t n) {
    zorvant::LoadLevel(game_.level, n);
    Label5->SetCaption(LimitText(game_.level.DispLimit));
}

// Rebuilds the grid from the level data already in game_.level, so the level and its limit stay as
// they are. The level's cells go in after the rebuild and before drawing, so that the picture
// shows them.
void TForm1::Button8Click() {
    BuildNodes(game_.grid);
    BuildElements(game_.grid);
    ApplyLevelCells(game_.level, game_.grid);
    DrawGrid(game_.board, game_.cells);
    DrawModel(game_.board, game_.cells, game_.grid, 0.0);
    BoardChanged();
    Button9->setEnabled(true);
    game_.ViewMode = kShowModel;
    Label4->hide();
    Label6->hide();
}

// Unlike RESTART this keeps the grid: the same structure is drawn again at scale 0.0, without its
// deformation, and can be painted further.
void TForm1::Button1Click() {
    DrawModel(game_.board, game_.cells, game_.grid, 0.0);
    BoardChanged();
    Button9->setEnabled(true);
    game_.ViewMode = kShowModel;
    Label4->hide();
    Label6->hide();
}

// ---- Painting ----

void TForm1::Button7Click() { game_.Tool = kToolLargeDraw; }
void TForm1::Button11Click() { game_.Tool = kToolSmallDraw; }
void TForm1::Button14Click() { game_.Tool = kToolLargeErase; }
void TForm1::Button13Click() { game_.Tool = kToolSmallErase; }

// The tool is fixed for the stroke at the press. A press in the result view leaves StrokeTool at
// 0, and moves then schedule no repaint.
void TForm1::Image1MouseDown(const BoardMouseEvent&) {
    game_.StrokeTool = 0;
    if (game_.ViewMode == kShowModel) game_.StrokeTool = game_.Tool;
}

// With the pointer at (100, 100) the repainted square runs from 52 to 148 on both axes, 97 pixels
// a side.
void TForm1::Image1MouseMove(const BoardMouseEvent& event) {
    PaintMove(game_.board, game_.cells, game_.Tool, game_.StrokeTool, event.x, event.y);
    // A brush reaches at most two cells (33 px) from the pointer: repaint only around it.
    if (game_.StrokeTool != 0) Image1->update(event.x - kBrushReach, event.y - kBrushReach, 2 * kBrushReach + 1,
                                              2 * kBrushReach + 1);
}

// In the result view the board shows a deformed model, which must not be read back as the
// structure. Otherwise the level's cells are applied after reading, so they win over whatever was
// painted on them, and the redraw makes the picture agree with the grid.
void TForm1::Image1MouseUp(const BoardMouseEvent&) {
    if (game_.ViewMode != kShowModel) return;
    ReadBoard(game_.board, game_.cells, game_.grid);
    ApplyLevelCells(game_.level, game_.grid);
    DrawModel(game_.board, game_.cells, game_.grid, 0.0);
    BoardChanged();
    game_.StrokeTool = 0;
    CountBlocks();
}

void TForm1::CountBlocks() {
    game_.BlockCount = zorvant::CountBlocks(game_.grid);
    Label7->SetCaption(BlockCountText(game_.BlockCount));
}

// ---- Analysis ----

void TForm1::Button9Click() {
    Label6->show();
    // The button stays disabled when this handler ends, even by an error, until RESTART, MODIFY or
    // a level button enables it. This also keeps ReadBoard below from meeting a deformed picture.
    DisableKeepingFocusAway(Button9);
    ReadBoard(game_.board, game_.cells, game_.grid);
    ApplyLevelCells(game_.level, game_.grid);
    DrawModel(game_.board, game_.cells, game_.grid, 0.0);
    BoardChanged();
    CountBlocks();
    // Four painted blocks give 2000 - 4 = 1996. The score is fixed here, but only a win shows it.
    game_.Score = kFullScore - game_.BlockCount;
    // The solver is started from the program folder, while its files go to the work folder, which
    // is a private one when the program folder cannot be written.
    const WorkDirectory program = ProgramFolder();
    const WorkDirectory work = ChooseWorkFolder(program, PrivateFolderEnvironment::FromProcess());
    // Held to the end: another game started from this folder waits, and never reads these files.
    const WorkFolderLock lock(work, parameters_.solver_bound);
    // Nothing is written before the lock is held: if the wait for it runs out, the error ends the
    // handler here, with no script written and no solver started.
    WriteSolverScript(game_.grid, game_.level, work);
    Pause(parameters_.first_pause);
    // Old results must never pass for this run's, and a slow solver is waited for (within
    // its bound) rather than read half-written.
    DeleteResultFiles(work);
    SolverProcess solver = RunSolver(program, work);
    Pause(parameters_.second_pause);
    solver.FinishWithin(parameters_.solver_bound);
    ReadSolverResults(work, game_.grid, game_.ResultWords);
    // Must follow the reading of the results and precede the drawing, whose scale is derived from
    // MaxDisp.
    ShowMaxDisplacement();
    DrawModel(game_.board, game_.cells, game_.grid, DeformationScale(game_.MaxDisp));
    ShowMaxDisplacement();
    // Set only once the results are in, so an earlier error leaves the model view, where painting
    // still works.
    game_.ViewMode = kShowResult;
    ShowVerdict();
    // The lock is released at the closing brace, after this deletion, so the files of a game that
    // was waiting cannot be hit by it.
    DeleteSolverFiles(work);
}

void TForm1::ShowMaxDisplacement() {
    game_.MaxDisp = MaxVerticalDisplacement(game_.grid);
    Label6->SetCaption(DisplacementText(game_.MaxDisp));
}

// Needs MaxDisp and Score from the steps before it in the analysis.
void TForm1::ShowVerdict() {
    if (IsWin(game_.MaxDisp, game_.level.DispLimit)) {
        Label4->SetCaption(WinText(game_.Score));
        Label4->SetFontColor(QColor(0, 0, 255));
    } else {
        Label4->SetCaption(kGameOverText);
        Label4->SetFontColor(QColor(255, 0, 0));
    }
    Label4->show();
}

}  // namespace zorvant
