// The about box: banner, product name, version, contact, copyright, web site
// and an OK button; shown modally from the lock icon.
#pragma once

#include <string>

#include "controls/controls.h"
#include "platform/platform.h"

namespace qv {

class TAboutBox {
 public:
  explicit TAboutBox(Platform& platform);
  // Shows the box modally; returns when OK is clicked or the box is closed.
  // The platform keeps the main form's timers running meanwhile.
  void ShowModal();
  PixelImage RenderClient() const;
  // Where OKButton lies in client pixels (Right/Bottom one past).
  Rect OkButtonRect() const;

  std::wstring Caption = L"关于";
  int ClientWidth = 296;
  int ClientHeight = 249;

  Control Client{"AboutBox"};
  Panel Panel1{"Panel1"};
  Image ProgramIcon{"ProgramIcon"};
  TextControl ProductName{"ProductName", TextControl::Kind::kLabel};
  TextControl Version{"Version", TextControl::Kind::kLabel};
  TextControl Comments{"Comments", TextControl::Kind::kLabel};
  TextControl Copyright{"Copyright", TextControl::Kind::kLabel};
  TextControl Label1{"Label1", TextControl::Kind::kLabel};
  TextControl OKButton{"OKButton", TextControl::Kind::kButton};

 private:
  Platform& platform_;
};

}  // namespace qv
