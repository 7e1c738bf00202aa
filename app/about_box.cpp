/*
 * Lays out a fixed-size dialog as a tree of controls under Client, paints that tree into an image
 * and hands the image to the platform to show modally. The constructor does all the layout;
 * rendering and the button rectangle only read it.
 */
#include "app/about_box.h"

#include "qv/version.h"
#include "resources/resources.h"

namespace qv {

namespace {

void Place(Control& control, Control& parent, int left, int top, int width, int height) {
  control.SetParent(&parent);
  control.Left = left;
  control.Top = top;
  control.Width = width;
  control.Height = height;
}

// The picture is picked by the enum alone, so editing a caption leaves its picture unchanged.
void SetText(TextControl& control, const wchar_t* caption, resources::Text text) {
  control.Caption = caption;
  control.TextPicture = resources::TextPicture(text);
}

}  // namespace

TAboutBox::TAboutBox(Platform& platform) : platform_(platform) {
  Client.Width = ClientWidth;
  Client.Height = ClientHeight;

  Place(Panel1, Client, 4, 8, 291, 202);
  Panel1.Bevelled = true;

  Place(ProgramIcon, Panel1, 0, 0, 283, 88);
  ProgramIcon.Stretch = true;
  ProgramIcon.Picture = resources::AboutBannerPicture();

  Place(ProductName, Panel1, 8, 94, 250, 13);
  SetText(ProductName, L"QuorvaJJ斗地主记牌器    ", resources::Text::kProductName);
  // Starts inside ProductName's box (8 to 258); placed later, it lies in front.
  Place(Version, Panel1, 148, 94, 85, 13);
  SetText(Version, L"V " QV_WIDE_VERSION L"    ", resources::Text::kVersion);
  Place(Comments, Panel1, 8, 118, 238, 13);
  SetText(Comments, L"联系：请在本项目的问题列表中留言", resources::Text::kComments);
  Place(Copyright, Panel1, 8, 139, 250, 13);
  SetText(Copyright, L"版权 © QuorvaJJ记牌器 · 开源项目", resources::Text::kCopyright);
  Place(Label1, Panel1, 8, 162, 204, 13);
  SetText(Label1, L"网址：example.org/quorvajj", resources::Text::kWebSite);

  Place(OKButton, Client, 98, 216, 75, 25);
  SetText(OKButton, L"确定", resources::Text::kOkCaption);
  OKButton.Default = true;
}

Rect TAboutBox::OkButtonRect() const {
  // No parent offsets are added because OKButton sits directly in Client: 98, 216, 75 x 25 gives
  // {98, 216, 173, 241}.
  return {OKButton.Left, OKButton.Top, OKButton.Left + OKButton.Width,
          OKButton.Top + OKButton.Height};
}

PixelImage TAboutBox::RenderClient() const {
  PixelImage canvas(ClientWidth, ClientHeight, kFaceColour);
  Client.PaintTree(canvas, 0, 0, {0, 0, ClientWidth, ClientHeight});
  return canvas;
}

void TAboutBox::ShowModal() {
  // Params holds only a pointer to this image, so it must outlive the modal call.
  const PixelImage client = RenderClient();
  ModalParams params;
  params.Caption = Caption;
  params.Client = &client;
  params.OkButton = OkButtonRect();
  platform_.ShowModal(params);
}

}  // namespace qv
