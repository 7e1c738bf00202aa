// The about box: banner, product name, version, contact, copyright, web site
// and an OK button; shown modally from the lock icon.
#pragma once

#include "app/controls.h"
#include "platform/platform.h"

namespace qv {

class TAboutBox {
 public:
  explicit TAboutBox(Platform& platform);
  // Shows the box modally; returns when OK is clicked or the box is closed.
  void ShowModal();
  PixelImage RenderClient() const;

  int ClientWidth = 296;
  int ClientHeight = 249;

 private:
  Platform& platform_;
};

}  // namespace qv
