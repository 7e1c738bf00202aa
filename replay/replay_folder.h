// Reading a replay folder: index.txt and the PNG pictures it names (the
// format: replay_index.h, docs/replay.md). The writer is folder_writer.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "imaging/pixel_image.h"
#include "replay/replay_index.h"

namespace qv::replay {

// What went wrong reading a folder: the file, the index line (0 when the
// fault is not one line's) and what.
struct ReadError {
  std::string File;
  int Line = 0;
  std::string Message;
  // "FILE:LINE: message", or "FILE: message" without a line.
  std::string Describe() const;
};

// One line of the index as the reader took it in.
struct RecordedLine {
  IndexLine Line;
  int Number = 0;  // its line number in index.txt
  // For a picture line, the size of its PNG as the PNG's header declares it,
  // checked to lie inside its window; 0 x 0 for other lines.
  int PictureWidth = 0;
  int PictureHeight = 0;
};

struct Recording {
  std::filesystem::path Folder;
  // The index's lines after the header, in order.
  std::vector<RecordedLine> Lines;
  int ScreenWidth = 0;  // from the first screen line
  int ScreenHeight = 0;
  std::int64_t EndTime = 0;  // of the end line, else of the last line
  bool Ended = false;        // an end line closes the index
  std::string StopReason;    // of a stop line, when recording stopped early
  // The number of the index's last line when it has no newline and no form
  // of line (a write cut short): the lines before it are read, it is not.
  // 0 when the index ends whole.
  int CutOffLine = 0;
};

// The index file of a replay folder.
inline std::filesystem::path IndexPath(const std::filesystem::path& folder) {
  return folder / std::string(kIndexFileName);
}

// Reads index.txt of `folder` and the header of every picture it names, and
// checks the whole: the index and each picture a regular file of the folder
// not reached through a symbolic link (a directory, FIFO, device or link is
// refused by its kind before a byte is read, so nothing waits on it); the
// header line; every line's form and length (a line is never read past
// kMaxLineLength); at most kMaxIndexLines lines; times that never go
// backwards; a screen before any window; pictures only on known windows,
// each an 8-bit RGB PNG (resources/picture_reader.h) of at most
// kMaxPictureSide a side, lying wholly inside its window. Pictures are not
// decoded here. An index whose last line has no newline and is no line as
// it stands (a write cut short) is read up to the line before it, with
// CutOffLine set. nullopt with `error` set on the first fault.
std::optional<Recording> ReadRecording(const std::filesystem::path& folder, ReadError& error);

// Decodes the picture of line `index` of the recording through the picture
// reader; false with `error` set when the file cannot be decoded or its size
// differs from the header that ReadRecording read.
bool LoadPicture(const Recording& recording, std::size_t index, PixelImage& picture,
                 ReadError& error);

}  // namespace qv::replay
