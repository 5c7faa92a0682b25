// Form1 of class TForm1: the game's one window, its controls, its handlers and the game state.
#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>

#include "solver/work_directory.h"
#include "window/board_image.h"
#include "window/game_parameters.h"
#include "window/game_state.h"
#include "window/whole_pixel_pointer.h"

class QFrame;
class QScrollArea;

namespace zorvant {

class FormButton;
class FormLabel;
class FormShape;

class TForm1 : public QWidget {
public:
    // Builds the window from its layout and, as the last step, runs FormCreate (still hidden).
    explicit TForm1(GameParameters parameters = {}, QWidget* parent = nullptr);

    GameState& Game() { return game_; }
    const GameState& Game() const { return game_; }
    QScrollArea* ScrollArea() const { return scroll_area_; }

    // Handlers, each doing exactly its step list; errors propagate to the event guard.
    void FormCreate();
    void Button12Click();  // LEVEL 1
    void Button2Click();   // LEVEL 2
    void Button3Click();   // LEVEL 3
    void Button5Click();   // LEVEL 4
    void Button6Click();   // LEVEL 5
    void Button8Click();   // RESTART
    void Button1Click();   // MODIFY
    void Button9Click();   // ANALYSIS
    void Button7Click();   // large brush
    void Button11Click();  // small brush
    void Button14Click();  // large eraser
    void Button13Click();  // small eraser
    void Image1MouseDown(const BoardMouseEvent& event);
    void Image1MouseMove(const BoardMouseEvent& event);
    void Image1MouseUp(const BoardMouseEvent& event);

    // Game operations the handlers share.
    void LoadLevel(std::int32_t n);  // the level's data, then its limit in Label5
    void CountBlocks();              // BlockCount and Label7
    void ShowMaxDisplacement();      // MaxDisp and Label6

    // The controls, owned by the window through Qt's parent chain.
    FormLabel* Label1 = nullptr;
    FormLabel* Label2 = nullptr;
    FormLabel* Label3 = nullptr;
    FormLabel* Label4 = nullptr;
    FormLabel* Label5 = nullptr;
    FormLabel* Label6 = nullptr;
    FormLabel* Label7 = nullptr;
    FormLabel* Label8 = nullptr;
    FormShape* Shape1 = nullptr;
    FormShape* Shape2 = nullptr;
    FormShape* Shape3 = nullptr;
    FormShape* Shape4 = nullptr;
    FormShape* Shape5 = nullptr;
    FormShape* Shape6 = nullptr;
    QFrame* Panel1 = nullptr;
    BoardImage* Image1 = nullptr;
    FormButton* Button1 = nullptr;
    FormButton* Button2 = nullptr;
    FormButton* Button3 = nullptr;
    FormButton* Button5 = nullptr;
    FormButton* Button6 = nullptr;
    FormButton* Button7 = nullptr;
    FormButton* Button8 = nullptr;
    FormButton* Button9 = nullptr;
    FormButton* Button11 = nullptr;
    FormButton* Button12 = nullptr;
    FormButton* Button13 = nullptr;
    FormButton* Button14 = nullptr;

protected:
    // The window system's window exists from here on: its pointer positions are taken whole.
    void showEvent(QShowEvent* event) override;

private:
    void SelectLevel(std::int32_t n);
    void ShowVerdict();
    void FindControls();
    void ConnectEvents();
    void ConnectClick(FormButton* button, void (TForm1::*handler)());
    void ConnectAnalysisClick(FormButton* button, void (TForm1::*handler)());
    void Guarded(void (TForm1::*handler)());
    // Schedules Image1's repaint; the screen shows the raster once the running handler returns.
    void BoardChanged();
    WorkDirectory ProgramFolder() const;

    GameParameters parameters_;
    GameState game_;
    QScrollArea* scroll_area_ = nullptr;
    QWidget* content_ = nullptr;
    WholePixelPointer whole_pixel_pointer_;
};

}  // namespace zorvant
