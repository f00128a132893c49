// The script commands that drive input, the screen and the clock.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/RunLimits.h"
#include "engine/platform/Screen.h"
#include "engine/platform/headless/ScreenTargets.h"
#include "engine/platform/headless/ScriptRunner.h"
#include "engine/platform/headless/ScriptedPointer.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {

// A drag moves one step a frame, so the game sees a path and not a jump; the release comes 11
// frames after the press.
constexpr int kDragFrames = 10;
// Shared by pinch and two-finger-drag.
constexpr int kPinchFrames = 10;

// What one number of a command may be: from lo to hi, both within what a float holds.
struct Range {
    // A noun phrase for the error text, which reads "'x' is not WHAT from LO to HI".
    const char* what;
    double lo, hi;
};
constexpr Range kCoordinate{"a screen coordinate", -RunLimits::kMaxScriptCoordinate,
                            RunLimits::kMaxScriptCoordinate};
constexpr Range kAxis{"an axis movement", -RunLimits::kMaxScriptCoordinate,
                      RunLimits::kMaxScriptCoordinate};
// Also bounds DX and DY of two-finger-drag. A negative spread brings the fingers of a pinch
// together.
constexpr Range kSpread{"a spread in pixels", -RunLimits::kMaxScriptCoordinate,
                        RunLimits::kMaxScriptCoordinate};
constexpr Range kNotches{"a number of wheel notches", -RunLimits::kMaxWheelNotches,
                         RunLimits::kMaxWheelNotches};
constexpr Range kSlider{"a slider value", -RunLimits::kMaxSliderValue, RunLimits::kMaxSliderValue};
// Starts at zero, so a script cannot turn the clock back.
constexpr Range kClockSeconds{"a number of seconds", 0, RunLimits::kMaxClockAdvanceSeconds};

// Ten significant digits print the bounds in full and without trailing zeros: 32768 rather than
// 32768.000000, and the largest clock advance as 3155760000 rather than with an exponent.
std::string NumberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The whole word must be a number: strtod stops at the first character it cannot use, so "12px"
// leaves end at the p and fails. Words such as "inf" and "nan" pass here and are caught by the
// range tests of the callers.
bool ToNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

Result<void> CheckNumber(const std::string& word, const Range& range, const char* usage) {
    double v = 0;
    if (!ToNumber(word, v))
        return MakeError("'" + word + "' is not a number (usage: " + usage + ")");
    if (!(std::isfinite(v) && v >= range.lo && v <= range.hi))
        return MakeError("'" + word + "' is not " + range.what + " from " + NumberText(range.lo) +
                         " to " + NumberText(range.hi) + " (usage: " + usage + ")");
    return {};
}

// The last ranges.size() words of the line are numbers in those ranges.
Result<void> CheckNumbers(const ScriptLine& line, std::initializer_list<Range> ranges,
                          const char* usage) {
    // Counts from the end, so a name of several words may stand in front: "drag-object Big Door 10
    // 20" has 4 words and 2 ranges, and checking starts at index 2. The caller must have made sure
    // of enough words, or this unsigned difference would wrap around.
    size_t i = line.args.size() - ranges.size();
    for (const Range& range : ranges) {
        auto r = CheckNumber(line.args[i++], range, usage);
        if (!r) return r;
    }
    return {};
}

// For commands that take numbers and no name: one word too many is as wrong as one too few.
Result<void> Numbers(const ScriptLine& line, std::initializer_list<Range> ranges,
                     const char* usage) {
    if (line.args.size() != ranges.size()) return MakeError(std::string("usage: ") + usage);
    return CheckNumbers(line, ranges, usage);
}

// Argument i, which the check has found in range; 0 otherwise.
double Value(const ScriptLine& line, size_t i, const Range& range) {
    // The check keeps no numbers, so the word is parsed again when the command runs.
    double v = 0;
    return ToNumber(line.args[i], v) && v >= range.lo && v <= range.hi ? v : 0;
}
// The range is tested in double before narrowing, since converting a double too large for a float
// is undefined.
float Arg(const ScriptLine& line, size_t i, const Range& range) {
    return static_cast<float>(Value(line, i, range));
}

// Takes words i and i + 1, so in X1 Y1 X2 Y2 the points start at 0 and 2.
Vector2 Point(const ScriptLine& line, size_t i) {
    return {Arg(line, i, kCoordinate), Arg(line, i + 1, kCoordinate)};
}

Result<void> PointArgs(const ScriptLine& line, const char* usage) {
    return Numbers(line, {kCoordinate, kCoordinate}, usage);
}

// A name (spaces allowed) followed by numbers.
Result<void> NameThenNumbers(const ScriptLine& line, std::initializer_list<Range> ranges,
                             const char* usage) {
    // The extra one is the name, which needs at least one word.
    if (line.args.size() < ranges.size() + 1) return MakeError(std::string("usage: ") + usage);
    return CheckNumbers(line, ranges, usage);
}

// Cuts the given count of words off the end of the raw text, so blanks inside the name survive as
// written, which joining args would lose. "Big Door 10 20" with 2 numbers loses 20, then 10, and
// leaves "Big Door". Too few words give an empty name.
std::string LeadingName(const ScriptLine& line, size_t numbers) {
    std::string rest = line.rest;
    for (size_t k = 0; k < numbers; ++k) {
        size_t cut = rest.find_last_of(" \t");
        rest = cut == std::string::npos ? std::string() : rest.substr(0, cut);
        // Blanks before the cut word go too; otherwise the next round would find one of them and
        // cut nothing but a blank.
        size_t end = rest.find_last_not_of(" \t");
        rest = end == std::string::npos ? std::string() : rest.substr(0, end + 1);
    }
    return rest;
}

// Presses now and leaves the release to the runner for the next frame, so the pointer is down
// across a frame boundary. The point is captured by value because the action outlives this call.
void Tap(Vector2 p, ScriptRunner& runner) {
    ScriptedPointer::Down(p);
    runner.Later(1, [p] { ScriptedPointer::Up(p); });
}

// Press at a, move to b over kDragFrames frames, release at b the frame after.
void Drag(Vector2 a, Vector2 b, ScriptRunner& runner) {
    ScriptedPointer::Down(a);
    for (int k = 1; k <= kDragFrames; ++k) {
        // The cast makes this a float division; in whole numbers each step but the last would be
        // 0. From x 100 to 200 the steps are 110, 120 and so on up to 200.
        Vector2 p = Vector2::Lerp(a, b, static_cast<float>(k) / kDragFrames);
        runner.Later(k, [p] { ScriptedPointer::Move(p); });
    }
    runner.Later(kDragFrames + 1, [b] { ScriptedPointer::Up(b); });
}

// Serves both the check and the run of hold and release, so a word that passed the check gives a
// button again at run time.
Result<int> ButtonArg(const std::string& s) {
    if (s == "0" || s == "left") return 0;
    if (s == "1" || s == "right") return 1;
    if (s == "2" || s == "middle") return 2;
    return MakeError("'" + s + "' is not a pointer button (0, 1, 2, left, right or middle)");
}

// Tests the raw text and not the word count, since a name may hold spaces. The usage text takes
// the command from the line, which lets several commands share this check.
Result<void> NeedName(const ScriptLine& line) {
    if (line.rest.empty()) return MakeError("usage: " + line.command + " NAME");
    return {};
}

// A fixed number of decimals keeps trace lines comparable as text. The largest float with its sign
// and four decimals takes 45 characters, which fits the buffer.
std::string Fixed(double v, const char* format = "%.4f") {
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

const char* BoolWord(bool b) {
    return b ? "true" : "false";
}

// One "inspect NAME WHAT VALUES" trace line per thing a test may want to see of the object.
void Inspect(const SceneObject& o) {
    const std::string& name = o.Name();
    auto line = [&](const std::string& what) { Log::Trace("inspect", name + " " + what); };
    line(std::string("active ") + BoolWord(o.IsActiveInHierarchy()) + " self " +
         BoolWord(o.IsActiveSelf()));
    // An object with no screen point, such as one without a LayoutRect when there is no main
    // camera, simply lacks this line; the error is dropped.
    if (auto p = ScreenTargets::ObjectPoint(o))
        line("screen " + Fixed(p.Value().x, "%.1f") + " " + Fixed(p.Value().y, "%.1f"));
    for (const auto& component : o.Components()) {
        // The tests below are separate and not a chain: a component that matches several of these
        // types prints a line for each, and dynamic_cast matches derived types as well.
        Component* c = component.get();
        if (auto* label = dynamic_cast<TextLabel*>(c)) line("text " + label->Text());
        if (auto* button = dynamic_cast<Button*>(c))
            line(std::string("interactable ") + BoolWord(button->IsInteractable()));
        if (auto* group = dynamic_cast<CanvasGroup*>(c))
            line("canvas-group alpha " + Fixed(group->Alpha()) + " interactable " +
                 BoolWord(group->IsInteractable()) + " blocksRaycasts " +
                 BoolWord(group->BlocksRaycasts()));
        if (auto* collider = dynamic_cast<Collider2D*>(c))
            line(std::string("collider ") + BoolWord(collider->IsEnabled()));
        // A graphic without a material prints nothing here.
        if (auto* graphic = dynamic_cast<Graphic*>(c); graphic && graphic->material) {
            const Material& m = *graphic->material;
            line("material " + graphic->material.Path() + " " + m.Shader());
            for (const auto& [param, v] : m.Parameters())
                line("param " + param + " " + Fixed(v.x) + " " + Fixed(v.y) + " " + Fixed(v.z) +
                     " " + Fixed(v.w));
        }
    }
}

}  // namespace

// Each command is a pair: a check that runs while the script is parsed and sees just the text, and
// a run for when its time comes. The runs index args without testing the count, so a check must
// refuse any line its run could not read. What depends on the scene or the clock, such as whether
// an object exists, is tested in the run, where an error stops the script.
void RegisterBuiltinScriptCommands() {
    auto add = [](const char* name, ScriptCommand c) {
        ScriptRunner::RegisterCommand(name, std::move(c));
    };

    add("tap", {[](const ScriptLine& l) { return PointArgs(l, "tap X Y"); },
                [](const ScriptLine& l, ScriptRunner& r) -> Result<void> {
                    Tap(Point(l, 0), r);
                    return {};
                }});
    // down, move and up act at once and leave nothing for later frames, so a script can build its
    // own gesture from lines at different times.
    add("down", {[](const ScriptLine& l) { return PointArgs(l, "down X Y"); },
                 [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                     ScriptedPointer::Down(Point(l, 0));
                     return {};
                 }});
    add("move", {[](const ScriptLine& l) { return PointArgs(l, "move X Y"); },
                 [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                     ScriptedPointer::Move(Point(l, 0));
                     return {};
                 }});
    add("up", {[](const ScriptLine& l) { return PointArgs(l, "up X Y"); },
               [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                   ScriptedPointer::Up(Point(l, 0));
                   return {};
               }});
    add("tap-object", {NeedName, [](const ScriptLine& l, ScriptRunner& r) -> Result<void> {
                           // The object is looked up when the line runs, because it may appear or
                           // move after the script is loaded. The release a frame later uses the
                           // same point, even if the object has moved by then.
                           auto p = ScreenTargets::ObjectPoint(l.rest);
                           if (!p) return p.TakeError();
                           Tap(p.Value(), r);
                           return {};
                       }});
    // Stricter than tap-object, as the object must have a Button. It is still a pointer tap at the
    // object's screen point and not a call to the button, so the press goes through the input
    // handling.
    add("click-button", {NeedName, [](const ScriptLine& l, ScriptRunner& r) -> Result<void> {
                             SceneObject* o = World::Get().FindActiveByName(l.rest);
                             if (!o) return MakeError("no active object named '" + l.rest + "'");
                             if (!o->GetComponent<Button>())
                                 return MakeError("'" + l.rest + "' has no Button");
                             auto p = ScreenTargets::ObjectPoint(*o);
                             if (!p) return p.TakeError();
                             Tap(p.Value(), r);
                             return {};
                         }});
    add("inspect", {NeedName, [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                        // Does not use FindActiveByName as click-button does, since the trace
                        // itself reports whether the object is active.
                        SceneObject* o = World::Get().FindByName(l.rest, true);
                        if (!o) return MakeError("no object named '" + l.rest + "'");
                        Inspect(*o);
                        return {};
                    }});
    add("drag-object",
        {[](const ScriptLine& l) {
             return NameThenNumbers(l, {kCoordinate, kCoordinate}, "drag-object NAME X Y");
         },
         [](const ScriptLine& l, ScriptRunner& r) -> Result<void> {
             std::string name = LeadingName(l, 2);
             auto from = ScreenTargets::ObjectPoint(name);
             if (!from) return from.TakeError();
             // The target is the last two words, wherever the name ends: "Big Door 300 400" has 4
             // words, so the point starts at index 2.
             Drag(from.Value(), Point(l, l.args.size() - 2), r);
             return {};
         }});
    add("drag", {[](const ScriptLine& l) {
                     return Numbers(l, {kCoordinate, kCoordinate, kCoordinate, kCoordinate},
                                    "drag X1 Y1 X2 Y2");
                 },
                 [](const ScriptLine& l, ScriptRunner& r) -> Result<void> {
                     Drag(Point(l, 0), Point(l, 2), r);
                     return {};
                 }});
    add("wheel", {[](const ScriptLine& l) { return Numbers(l, {kNotches}, "wheel DELTA"); },
                  [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                      Input::QueueWheel(Arg(l, 0, kNotches));
                      return {};
                  }});
    add("axis", {[](const ScriptLine& l) {
                     return Numbers(l, {kAxis, kAxis}, "axis DX DY");
                 },
                 [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                     Input::QueueAxis(Arg(l, 0, kAxis), Arg(l, 1, kAxis));
                     return {};
                 }});
    // One loop registers both commands; the run captures down by value, as the loop variable is
    // gone when a script plays.
    for (bool down : {true, false}) {
        add(down ? "hold" : "release", {[](const ScriptLine& l) -> Result<void> {
                                            if (l.args.size() != 1)
                                                return MakeError("usage: " + l.command + " BUTTON");
                                            auto b = ButtonArg(l.args[0]);
                                            if (!b) return b.TakeError();
                                            return {};
                                        },
                                        [down](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                                            // The check has already put this word through
                                            // ButtonArg, so Value() is taken without a test. The
                                            // command has no coordinates, so the button acts where
                                            // the scripted pointer is.
                                            Input::QueueMouseButton(ButtonArg(l.args[0]).Value(),
                                                                    down,
                                                                    ScriptedPointer::Position());
                                            return {};
                                        }});
    }
    // Two fingers start at the given points and move along the line through them until their
    // distance has changed by SPREAD, half of it at each end. From (100, 200) and (300, 200) with
    // 100, the direction is (1, 0) and the ends are (50, 200) and (350, 200), so the distance
    // grows from 200 to 300. A negative spread larger than the distance makes the fingers cross.
    add("pinch", {[](const ScriptLine& l) {
                      return Numbers(l,
                                     {kCoordinate, kCoordinate, kCoordinate, kCoordinate, kSpread},
                                     "pinch X1 Y1 X2 Y2 SPREAD");
                  },
                  [](const ScriptLine& l, ScriptRunner& r) -> Result<void> {
                      Vector2 a = Point(l, 0), b = Point(l, 2);
                      float spread = Arg(l, 4, kSpread);
                      Vector2 axis = b - a;
                      float len = axis.Length();
                      // Points that coincide have no direction, and dividing by a zero length
                      // would spoil the end points, so the fingers then part along x.
                      Vector2 dir = len > 1e-4f ? axis / len : Vector2{1, 0};
                      Vector2 aEnd = a - dir * (spread * 0.5f), bEnd = b + dir * (spread * 0.5f);
                      // A pointer left down by an earlier line is lifted first, so its press does
                      // not run on beside the two touches.
                      if (ScriptedPointer::IsDown()) ScriptedPointer::Up();
                      Input::QueueTouch(0, TouchPhase::Began, a);
                      Input::QueueTouch(1, TouchPhase::Began, b);
                      for (int k = 1; k <= kPinchFrames; ++k) {
                          float t = static_cast<float>(k) / kPinchFrames;
                          Vector2 pa = Vector2::Lerp(a, aEnd, t), pb = Vector2::Lerp(b, bEnd, t);
                          // Both fingers move in the same action, so the game gets their new
                          // points in the same frame.
                          r.Later(k, [pa, pb] {
                              Input::QueueTouch(0, TouchPhase::Moved, pa);
                              Input::QueueTouch(1, TouchPhase::Moved, pb);
                          });
                      }
                      // The touches end a frame after the last move and at the same points, so
                      // lifting the fingers adds no movement.
                      r.Later(kPinchFrames + 1, [aEnd, bEnd] {
                          Input::QueueTouch(0, TouchPhase::Ended, aEnd);
                          Input::QueueTouch(1, TouchPhase::Ended, bEnd);
                      });
                      return {};
                  }});
    // Both fingers move together by (DX, DY): a two-finger drag.
    add("two-finger-drag",
        {[](const ScriptLine& l) {
             return Numbers(l,
                            {kCoordinate, kCoordinate, kCoordinate, kCoordinate, kSpread, kSpread},
                            "two-finger-drag X1 Y1 X2 Y2 DX DY");
         },
         [](const ScriptLine& l, ScriptRunner& r) -> Result<void> {
             Vector2 a = Point(l, 0), b = Point(l, 2);
             Vector2 by{Arg(l, 4, kSpread), Arg(l, 5, kSpread)};
             // As in pinch, an earlier press must end before the touches begin.
             if (ScriptedPointer::IsDown()) ScriptedPointer::Up();
             Input::QueueTouch(0, TouchPhase::Began, a);
             Input::QueueTouch(1, TouchPhase::Began, b);
             for (int k = 1; k <= kPinchFrames; ++k) {
                 // Each step is measured from the start points and not added to the step before,
                 // so rounding does not pile up: a DX of 50 gives offsets 5, 10 and so on up to
                 // 50.
                 Vector2 step = by * (static_cast<float>(k) / kPinchFrames);
                 r.Later(k, [a, b, step] {
                     Input::QueueTouch(0, TouchPhase::Moved, a + step);
                     Input::QueueTouch(1, TouchPhase::Moved, b + step);
                 });
             }
             r.Later(kPinchFrames + 1, [a, b, by] {
                 Input::QueueTouch(0, TouchPhase::Ended, a + by);
                 Input::QueueTouch(1, TouchPhase::Ended, b + by);
             });
             return {};
         }});
    // Sets the value on the component directly, with no pointer and no frames in between, unlike a
    // drag of the handle.
    add("set-slider",
        {[](const ScriptLine& l) { return NameThenNumbers(l, {kSlider}, "set-slider NAME VALUE"); },
         [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
             std::string name = LeadingName(l, 1);
             SceneObject* o = World::Get().FindActiveByName(name);
             if (!o) return MakeError("no active object named '" + name + "'");
             auto* slider = o->GetComponent<Slider>();
             if (!slider) return MakeError("'" + name + "' has no Slider");
             slider->SetValue(Arg(l, l.args.size() - 1, kSlider));
             return {};
         }});
    add("screen", {[](const ScriptLine& l) -> Result<void> {
                       // The count is tested first, as args[0] does not exist on a line without
                       // arguments.
                       if (l.args.size() != 1 || !ParseScreenSize(l.args[0]))
                           return MakeError("usage: screen WIDTHxHEIGHT (pixels, each from 1 to " +
                                            std::to_string(RunLimits::kMaxScreenSide) + ")");
                       return {};
                   },
                   [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                       // The check has parsed this same word, so value() has a size to give.
                       ScreenSize size = ParseScreenSize(l.args[0]).value();
                       Screen::SetSize(size.width, size.height);
                       return {};
                   }});
    add("clock-advance", {[](const ScriptLine& l) -> Result<void> {
                              return Numbers(l, {kClockSeconds}, "clock-advance SECONDS");
                          },
                          [](const ScriptLine& l, ScriptRunner&) -> Result<void> {
                              // Tested when the line runs, so a script with this command still
                              // loads under a real clock and fails on reaching it.
                              if (!Clock::IsFake())
                                  return MakeError("the clock is real; run with --fake-clock");
                              // Value and not Arg: a float near the largest advance, 3155760000,
                              // can hold just multiples of 256 seconds.
                              Clock::Advance(Value(l, 0, kClockSeconds));
                              return {};
                          }});
    add("quit", {[](const ScriptLine& l) -> Result<void> {
                     if (!l.args.empty()) return MakeError("quit takes no argument");
                     return {};
                 },
                 [](const ScriptLine&, ScriptRunner& r) -> Result<void> {
                     r.RequestQuit();
                     return {};
                 }});
    // Comes last: registering a name again overwrites its entry, so a command registered here
    // under a name used above would win.
    RegisterSdkScriptCommands();
}

}  // namespace engine
