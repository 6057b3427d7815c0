// The colour chooser: the hook's answers and the headless answer.
#include <gtest/gtest.h>

#include "framework/UiConstants.h"
#include "framework/ui/ColorDialog.h"

TEST(UiColorDialog, TheHookAnswersOkWithAColourOrCancel) {
  struct Case {
    // An empty answer stands for Cancel, a value for OK with that colour.
    std::optional<fw::COLORREF> answer;
    fw::INT_PTR result;
    fw::COLORREF color;
  };
  const fw::COLORREF initial = fw::RGB(10, 20, 30);
  const Case cases[] = {
      {fw::RGB(200, 100, 0), fw::IDOK, fw::RGB(200, 100, 0)},
      {0xFF00FF00u, fw::IDOK, fw::RGB(0, 255, 0)},  // only the colour bytes count
      {std::nullopt, fw::IDCANCEL, initial},        // Cancel keeps the initial colour
  };
  for (const Case& c : cases) {
    std::vector<fw::COLORREF> seen;
    // The hook holds references to this pass's case and list, so it must not be called once the
    // pass is over; the next pass replaces it.
    fw::SetColorDialogHook([&](fw::COLORREF start) {
      seen.push_back(start);
      return c.answer;
    });
    fw::ColorDialog dlg(initial);
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.GetColor(), c.color);
    EXPECT_EQ(seen, std::vector<fw::COLORREF>{initial});
  }
  // The hook is global: left set, it would point at dead locals and also answer the next test,
  // which needs none.
  fw::SetColorDialogHook(nullptr);
}

TEST(UiColorDialog, WithoutAHookOrADisplayItIsCancelled) {
  fw::ColorDialog dlg(fw::RGB(1, 2, 3));
  EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
  EXPECT_EQ(dlg.GetColor(), fw::RGB(1, 2, 3));
}
