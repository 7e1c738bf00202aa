#include "app/lock_hint.h"

#include "capture/strips.h"
#include "recognition/ranks.h"
#include "resources/resources.h"

namespace qv {

namespace {

// "754 × 683"
std::wstring Size(std::int32_t width, std::int32_t height) {
  return std::to_wstring(width) + L" × " + std::to_wstring(height);
}

constexpr const wchar_t* kScaledAdvice =
    L"请在游戏程序属性→兼容性→更改高 DPI 设置中选“应用程序”，或把显示缩放设为 100%";
// In place of the advice while the columns show the round of a window that
// has gone.
constexpr const wchar_t* kLastRoundKept = L"上一局的牌桌已关闭，记牌保留到下次发牌";

// The first two lines.
std::wstring SightLines(const PadlockView& view) {
  const Sight& sight = view.Seen;
  const std::wstring size = Size(sight.Width, sight.Height);
  const std::wstring scale = std::to_wstring(sight.ScalePercent) + L"%";
  switch (sight.Kind) {
    case SightKind::kNoWindow:
      return std::wstring(L"屏幕中央没有窗口\n") +
             (view.ShowsLastRound ? kLastRoundKept : L"请把牌桌窗口放在主屏幕中央");
    case SightKind::kWrongSize:
      return L"屏幕中央的窗口 " + size + L"，不是牌桌的大小\n" +
             (view.ShowsLastRound
                  ? std::wstring(kLastRoundKept)
                  : L"牌桌窗口应在 " + Size(kSmallestTableWidth, kSmallestTableHeight) + L" 到 " +
                        Size(kLargestTableWidth, kLargestTableHeight) + L" 之间");
    // The advice on the scaling stays: it is what stands between the player
    // and the next deal.
    case SightKind::kScaled:
      return L"Windows 正在按 " + scale + L" 缩放游戏窗口 " + size + L"\n" + kScaledAdvice;
    case SightKind::kMayBeScaled:
      return L"屏幕中央的窗口 " + size + L"，可能是 Windows 按 " + scale + L" 缩放的牌桌\n若是，" +
             kScaledAdvice;
    case SightKind::kWaitingForDeal:
      return L"已找到牌桌窗口 " + size + L"，等待发牌" +
             (view.ShowsLastRound ? L"\n" + std::wstring(kLastRoundKept) : L"");
    case SightKind::kLocked:
      return L"已锁定牌桌窗口 " + size + L"\n本局已记 " + std::to_wstring(view.CardsCounted) +
             L" 张牌";
    case SightKind::kMovedAway:
      return L"牌桌窗口离开了屏幕中央\n请把它移回主屏幕中央，让屏幕正中落在牌桌上";
    case SightKind::kHidden:
      return L"牌桌窗口被最小化或隐藏了\n请把它还原，放回主屏幕中央";
    case SightKind::kCovered:
      return L"有别的窗口挡在牌桌上\n请把它移开，让屏幕中央和牌桌左下方的手牌露出来";
  }
  return {};
}

// A card's name in the hint: the rank as printed on the card, the jokers by
// their Chinese names.
std::wstring HintCardName(std::int32_t card) {
  if (card == kRedJokerCard) return L"大王";
  if (card == kBlackJokerCard) return L"小王";
  const char* name = CardName(card);
  return std::wstring(name, name + std::char_traits<char>::length(name));
}

}  // namespace

PadlockView PadlockViewOf(const Sight& seen, const Round& round) {
  PadlockView view;
  view.Seen = seen;
  if (seen.Kind == SightKind::kLocked) view.CardsCounted = round.CardsCounted();
  view.ShowsLastRound = round.ShowsLastRound || seen.LockedWindowGone;
  view.Unnamed = round.Unnamed.Total();
  view.OverCounted = OverCounts(round.Counted);
  return view;
}

std::wstring LockHintText(const PadlockView& view, const std::wstring& recording_line) {
  std::wstring text = SightLines(view);
  const wchar_t* round = view.ShowsLastRound ? L"上一局" : L"本局";
  if (!view.OverCounted.empty()) {
    // "本局记了 5 张 9、2 张大王，比一副牌里的多：有牌认错了或记了两次"
    text += std::wstring(L"\n") + round + L"记了 ";
    for (std::size_t i = 0; i < view.OverCounted.size(); ++i) {
      const OverCount& over = view.OverCounted[i];
      if (i > 0) text += L"、";
      text += std::to_wstring(over.Counted) + L" 张" + (over.Card >= kBlackJokerCard ? L"" : L" ") +
              HintCardName(over.Card);
    }
    text += L"，比一副牌里的多：有牌认错了或记了两次";
  }
  if (view.Unnamed > 0) {
    text += std::wstring(L"\n") + round + L"有 " + std::to_wstring(view.Unnamed) +
            L" 张牌没认出，没有记上；请用 --record 录一局，把文件夹发给我们";
  }
  if (!recording_line.empty()) text += L"\n" + recording_line;
  return text;
}

std::wstring CaptionWithRecording(const std::wstring& caption, const RecordingNote& note) {
  switch (note.State) {
    case RecordingState::kOff:
      break;
    case RecordingState::kOn:
      return caption + L" \u25CF REC";
    case RecordingState::kNotStarted:
      return L"\u25CB 录制失败 - " + caption;
    case RecordingState::kStopped:
      return L"\u25CB 录制已停止 - " + caption;
  }
  return caption;
}

std::wstring RecordingHintLine(const RecordingNote& note) {
  switch (note.State) {
    case RecordingState::kOff:
    case RecordingState::kOn:
      return {};
    case RecordingState::kNotStarted:
      return L"录制失败：" + note.Reason + L"，这次没有录下来";
    case RecordingState::kStopped:
      return L"录制已停止：" + note.Reason + L"，之前录下的都在";
  }
  return {};
}

const PixelImage& MarkedLockIconPicture() {
  static const PixelImage marked = [] {
    PixelImage picture = resources::LockIconPicture();
    // A disc of the mark's size: a ring of white a pixel wide around red,
    // measured from the mark's centre in half pixels.
    constexpr int kDiameter2 = 2 * kMarkSize;
    for (int y = 0; y < kMarkSize; ++y) {
      for (int x = 0; x < kMarkSize; ++x) {
        const int dx = 2 * x + 1 - kMarkSize;
        const int dy = 2 * y + 1 - kMarkSize;
        const int d2 = dx * dx + dy * dy;
        if (d2 > kDiameter2 * kDiameter2 / 4) continue;
        const int inner = kDiameter2 - 4;  // one pixel in
        const Colour colour = d2 > inner * inner / 4 ? MakeColour(255, 255, 255) : kMarkRed;
        picture.SetPixel(kMarkLeft + x, kMarkTop + y, colour);
      }
    }
    // The '!', two columns wide in the middle: a bar of rows 3 to 7 and a
    // dot of rows 9 and 10.
    const int left = kMarkLeft + kMarkSize / 2 - 1;
    picture.FillRect(left, kMarkTop + 3, left + 2, kMarkTop + 8, MakeColour(255, 255, 255));
    picture.FillRect(left, kMarkTop + 9, left + 2, kMarkTop + 11, MakeColour(255, 255, 255));
    return picture;
  }();
  return marked;
}

}  // namespace qv
