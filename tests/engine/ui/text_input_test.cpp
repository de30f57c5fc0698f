// The text field (focus by press, typing, backspace, the character limit, setting it without its
// listeners) and rich text (its runs, what is stripped, how the runs are drawn).
#include "engine/input/canvas_press_layer.h"
#include "engine/input/input.h"
#include "engine/scene/templates.h"
#include "engine/scene/world.h"
#include "engine/text/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The way the game has it: the canvas's presses come through the world's router.
struct TextInputTest : ::testing::Test {
  World world;
  Scene& scene = world.GetScene();
  Canvas* canvas = nullptr;
  TextInput* field = nullptr;
  Text* shown = nullptr;
  GameObject* placeholder = nullptr;
  std::vector<std::string> changes, ends;

  void SetUp() override {
    RegisterUiComponents(world.Components());
    auto& root = scene.CreateObject("Canvas");
    canvas = &root.AddComponent<Canvas>();
    root.AddComponent<CanvasPressLayer>();
    auto tree = nlohmann::json::parse(R"({
      "name": "Comment", "components": [{"type": "RectTransform", "size": [400, 80]}, {"type": "Image"},
        {"type": "TextInput", "characterLimit": 5, "text": "@Shown", "placeholder": "@Hint"}],
      "children": [{"name": "Shown", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Text"}]},
                   {"name": "Hint", "components": [{"type": "RectTransform", "stretch": true},
                                                   {"type": "Text", "text": "Tell us more"}]}]})");
    auto* made = world.GetTemplates().Instantiate(scene, tree, "test/Comment", &root.transform());
    ASSERT_TRUE(made);
    field = made->GetComponent<TextInput>();
    shown = made->transform().Find("Shown")->gameObject().GetComponent<Text>();
    placeholder = &made->transform().Find("Hint")->gameObject();
    ASSERT_TRUE(field && shown);
    field->AddListener([this](const std::string& t) { changes.push_back(t); });
    field->AddEndEditListener([this](const std::string& t) { ends.push_back(t); });
    Frame();
  }
  void Frame() {
    world.Router().BeginFrame();
    world.Step(1.0 / 60);
  }
  // Typing reaches the field in the frame it is typed.
  void Type(const std::string& s) {
    world.Router().BeginFrame();
    world.GetInput().TypeText(s);
    world.Step(1.0 / 60);
  }
  void Backspace() {
    world.Router().BeginFrame();
    world.GetInput().PressBackspace();
    world.Step(1.0 / 60);
  }
};

TEST_F(TextInputTest, APressFocusesTypingFillsUpToTheLimitAndBackspaceTakesOneCharacter) {
  Type("ignored");  // no focus yet
  EXPECT_EQ(field->GetText(), "");
  EXPECT_TRUE(placeholder->ActiveSelf());
  canvas->Layout();
  world.Router().Tap(canvas->PixelCenter(*field->gameObject().GetComponent<RectTransform>()));
  ASSERT_TRUE(field->IsFocused());
  EXPECT_EQ(canvas->Focused(), field);
  EXPECT_TRUE(world.GetInput().WantsText());
  // "é" is two bytes but one character; a line break is not kept; the sixth character is dropped.
  Type("h\xC3\xA9");
  Type("l\nlo!");
  EXPECT_EQ(field->GetText(), "h\xC3\xA9llo");
  EXPECT_FALSE(placeholder->ActiveSelf());
  EXPECT_EQ(shown->text.rfind("h\xC3\xA9llo", 0), 0u);  // with the caret after it while focused
  Backspace();
  Backspace();
  Backspace();
  Backspace();
  EXPECT_EQ(field->GetText(), "h");
  Backspace();
  Backspace();  // nothing left: nothing happens
  EXPECT_EQ(field->GetText(), "");
  EXPECT_EQ(changes, (std::vector<std::string>{"h\xC3\xA9", "h\xC3\xA9llo", "h\xC3\xA9ll", "h\xC3\xA9l", "h\xC3\xA9", "h", ""}));
  // A press on nothing of the field drops the focus: the end of editing is heard and typing stops.
  auto& other = scene.CreateObject("Other", &canvas->transform());
  other.AddComponent<RectTransform>().SetAnchoredPosition({0, 300});
  other.AddComponent<Image>();
  canvas->Layout();
  world.Router().Tap(canvas->PixelCenter(*other.GetComponent<RectTransform>()));
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(world.GetInput().WantsText());
  EXPECT_EQ(ends, (std::vector<std::string>{""}));
  EXPECT_EQ(shown->text, "");
  Type("x");
  EXPECT_EQ(field->GetText(), "");
}

TEST_F(TextInputTest, SettingTheTextCutsItAndOnlyTheNotifyingFormCallsTheListeners) {
  field->SetTextWithoutNotify("12345678");
  EXPECT_EQ(field->GetText(), "12345");
  EXPECT_TRUE(changes.empty());
  // A listener that sets its own field is not called again.
  field->AddListener([this](const std::string&) { field->SetText("done"); });
  field->SetText("ab");
  EXPECT_EQ(field->GetText(), "done");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab"}));
  // A hidden field gives up the focus.
  canvas->Focus(field);
  ASSERT_TRUE(field->IsFocused());
  field->gameObject().SetActive(false);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(canvas->Focused(), nullptr);
  canvas->Focus(field);
  EXPECT_EQ(canvas->Focused(), nullptr);  // refused while hidden
}

TEST(RichText, RunsFollowTheTagsAndUnknownOrBrokenTagsStayText) {
  const glm::vec4 white(1.0f);
  auto runs = ParseRichText("<color=#9ECAFF><size=85%>Access</size></color>\nVietnam", white, 40);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Access");
  EXPECT_NEAR(runs[0].color.r, 0x9E / 255.0f, 1e-6f);
  EXPECT_NEAR(runs[0].color.b, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(runs[0].size, 34.0f);
  EXPECT_EQ(runs[1].text, "\nVietnam");
  EXPECT_EQ(runs[1].color, white);
  EXPECT_FLOAT_EQ(runs[1].size, 40.0f);
  struct Case {
    std::string in, stripped;
  };
  for (const auto& c : std::vector<Case>{
           {"<color=#9ECAFF><size=85%>Access</size></color>\nJapan", "Access\nJapan"},
           {"a < b and <b>bold</b>", "a < b and <b>bold</b>"},
           {"<color=blue>x</color>", "<color=blue>x"},
           {"<size=-3>y</size> </color>", "<size=-3>y "},
           {"open <color=#112233", "open <color=#112233"},
       }) {
    EXPECT_EQ(StripRichText(c.in), c.stripped) << c.in;
  }
  // Nested sizes are relative to the size around them.
  runs = ParseRichText("<size=50%><size=50%>q</size></size>", white, 40);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].size, 10.0f);
}

TEST(RichText, TheRunsAreDrawnInTheirColourAndSizeAndTheTagsAreNot) {
  World world;
  auto& canvas = world.GetScene().CreateObject("Canvas").AddComponent<Canvas>();
  auto& o = world.GetScene().CreateObject("Name", &canvas.transform());
  o.AddComponent<RectTransform>().sizeDelta = {400, 120};
  auto& text = o.AddComponent<Text>();
  text.text = "<color=#FF0000><size=50%>AB</size></color>\nAB";
  text.fontSize = 40;
  text.shadow = 0;
  auto font = Font::LoadDefault();
  auto build = [&] {
    UiDrawList list;
    canvas.Layout();
    canvas.BuildDrawList(*font, list);
    return list;
  };
  text.richText = true;
  const UiDrawList rich = build();
  // Two glyphs a line, two triangles a glyph: the tags draw nothing.
  ASSERT_EQ(rich.vertices.size(), 4u * 6u);
  const UiVertex* red = &rich.vertices[0];
  const UiVertex* plain = &rich.vertices[12];
  EXPECT_EQ(red->color[0], 255);
  EXPECT_EQ(red->color[1], 0);
  EXPECT_EQ(plain->color[1], 255);
  // The small run is about half as tall as the plain one, and above it.
  auto height = [](const UiDrawList& l, size_t from) {
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = from; i < from + 12; ++i) lo = std::min(lo, l.vertices[i].y), hi = std::max(hi, l.vertices[i].y);
    return std::pair(lo, hi);
  };
  auto [smallTop, smallBottom] = height(rich, 0);
  auto [bigTop, bigBottom] = height(rich, 12);
  EXPECT_NEAR((smallBottom - smallTop) / (bigBottom - bigTop), 0.5f, 0.1f);
  EXPECT_LT(smallBottom, bigTop);
  // Without richText the tags are shown as they are written.
  text.richText = false;
  EXPECT_GT(build().vertices.size(), rich.vertices.size() * 4);
}

}  // namespace
