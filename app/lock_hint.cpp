#include "app/lock_hint.h"

#include "capture/strips.h"

namespace qv {

namespace {

// "754 × 683"
std::wstring Size(std::int32_t width, std::int32_t height) {
  return std::to_wstring(width) + L" × " + std::to_wstring(height);
}

}  // namespace

std::wstring LockHintText(const Sight& sight) {
  const std::wstring size = Size(sight.Width, sight.Height);
  switch (sight.Kind) {
    case SightKind::kNoWindow:
      return L"屏幕中央没有窗口\n请把牌桌窗口放在主屏幕中央";
    case SightKind::kWrongSize:
      return L"屏幕中央的窗口 " + size + L"，不是牌桌的大小\n牌桌窗口应在 " +
             Size(kSmallestTableWidth, kSmallestTableHeight) + L" 到 " +
             Size(kLargestTableWidth, kLargestTableHeight) + L" 之间";
    case SightKind::kScaled:
      return L"Windows 正在按 " + std::to_wstring(sight.ScalePercent) + L"% 缩放游戏窗口 " + size +
             L"\n请在游戏程序属性→兼容性→更改高 DPI 设置中选“应用程序”，或把显示缩放设为 100%";
    case SightKind::kWaitingForDeal:
      return L"已找到牌桌窗口 " + size + L"，等待发牌";
    case SightKind::kLocked:
      return L"已锁定牌桌窗口 " + size + L"\n本局已记 " + std::to_wstring(sight.CardsCounted) +
             L" 张牌";
    case SightKind::kCovered:
      return L"牌桌窗口被遮挡或隐藏\n请让牌桌左下方的手牌露出来，别让别的窗口挡住";
  }
  return {};
}

}  // namespace qv
