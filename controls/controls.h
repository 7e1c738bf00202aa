// A small portable layer of form controls: what the two forms are made of,
// drawn into a PixelImage. Positions are relative to the parent's client
// area; a parent clips its children.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/pixel_image.h"

namespace qv {

class Platform;

// The face colour of forms, buttons and status bars.
inline constexpr Colour kFaceColour = MakeColour(240, 240, 240);

class Control {
 public:
  explicit Control(std::string name) : Name(std::move(name)) {}
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  std::string Name;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool Visible = true;

  Control* Parent() const { return parent_; }
  // Moves the control to the end of the new parent's children (in front).
  void SetParent(Control* parent);
  void BringToFront();
  const std::vector<Control*>& Children() const { return children_; }

  // Draws the control and its visible children onto canvas, the control's
  // top-left at (x, y), nothing outside clip (Right/Bottom one past).
  void PaintTree(PixelImage& canvas, int x, int y, const Rect& clip) const;

  // The frontmost visible control of this tree under (x, y), given in this
  // control's coordinates; a child counts only where its parent shows it.
  // nullptr when the point is outside this control or it is hidden.
  Control* HitTest(int x, int y);
  // The background that a child with ParentColor takes from this control.
  virtual Colour BackgroundColour() const;

 protected:
  // Draws the control itself (not its children).
  virtual void Paint(PixelImage& canvas, int x, int y, const Rect& clip) const;

 private:
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
};

// A rectangle of one colour, optionally bevelled.
class Panel : public Control {
 public:
  using Control::Control;
  Colour Color = kFaceColour;
  bool ParentColor = false;
  bool Bevelled = false;  // raised inner, lowered outer bevel

  Colour BackgroundColour() const override;

 protected:
  void Paint(PixelImage& canvas, int x, int y, const Rect& clip) const override;
};

// Shows its picture unscaled at its top-left corner (or stretched to its size
// when Stretch is set).
class Image : public Control {
 public:
  using Control::Control;
  PixelImage Picture;
  bool Stretch = false;
  bool AutoSize = false;
  // Pixels of TransparentColor are not drawn when Transparent is set (icons).
  bool Transparent = false;
  Colour TransparentColor = MakeColour(255, 0, 255);
  std::function<void()> OnClick;

  // Replaces the picture; with AutoSize the control takes the picture's size.
  void SetPicture(const PixelImage& picture);

 protected:
  void Paint(PixelImage& canvas, int x, int y, const Rect& clip) const override;
};

// A filled rectangle: the 1-pixel divider lines of the main form.
class Shape : public Control {
 public:
  using Control::Control;
  Colour Pen = MakeColour(0, 0, 0);

 protected:
  void Paint(PixelImage& canvas, int x, int y, const Rect& clip) const override;
};

// A status bar, a button or a label: a face with a pre-drawn text picture
// (the built-in PNG pictures of resources/, drawn once from a CJK font by
// scripts/make-resources and committed).
class TextControl : public Control {
 public:
  enum class Kind { kStatusBar, kButton, kLabel };
  TextControl(std::string name, Kind kind) : Control(std::move(name)), kind_(kind) {}
  std::wstring Caption;
  PixelImage TextPicture;  // may be empty; black ink on white, anti-aliased
  Colour FontColor = MakeColour(0, 0, 0);
  bool Default = false;  // a button drawn with the dark frame of the default
  std::function<void()> OnClick;
  Kind kind() const { return kind_; }

 protected:
  void Paint(PixelImage& canvas, int x, int y, const Rect& clip) const override;

 private:
  Kind kind_;
};

// Pictures of one size with a transparency mask: transparent pixels come out
// white when a picture is copied to an image.
class ImageList {
 public:
  int Width = 0;
  int Height = 0;
  int Count() const { return static_cast<int>(pictures_.size()); }
  void Add(PixelImage picture) { pictures_.push_back(std::move(picture)); }
  // The picture with its transparent parts white.
  const PixelImage& Picture(int index) const { return pictures_.at(index); }

 private:
  std::vector<PixelImage> pictures_;
};

// A timer with an interval and an enabled flag, run by the platform.
class Timer {
 public:
  Timer(int id, std::uint32_t interval_ms, bool enabled)
      : id_(id), interval_(interval_ms), enabled_(enabled) {}
  void Attach(Platform* platform);  // starts it if enabled
  int Id() const { return id_; }
  std::uint32_t Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

 private:
  int id_;
  std::uint32_t interval_;
  bool enabled_;
  Platform* platform_ = nullptr;
};

}  // namespace qv
