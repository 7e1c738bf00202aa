// The fuzz targets as plain functions: the libFuzzer programs call them
// from LLVMFuzzerTestOneInput, and the regression test replays the seed
// corpus and every crash input kept in tests/fuzz/regressions through them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::fuzz {

// A decoded game-window frame through both ticks on the simulated desktop.
int FuzzTicks(const std::uint8_t* data, std::size_t size);

// The same frame through two counters, one copying both strips whole and one
// copying the parts its ticks read; aborts at the first tick after which
// they differ.
int FuzzWholeParts(const std::uint8_t* data, std::size_t size);

// An image and regions through every imaging and recognition routine.
int FuzzImaging(const std::uint8_t* data, std::size_t size);

// Arbitrary bytes through the picture reader as a file from outside.
int FuzzPicture(const std::uint8_t* data, std::size_t size);

// An arbitrary replay folder (its index and its pictures) through the
// folder reader and the decoding of its pictures.
int FuzzReplayFolder(const std::uint8_t* data, std::size_t size);

// The folder writer over a file system in memory that fails at a call the
// input picks, with the lines and pictures the input gives.
int FuzzFolderWriter(const std::uint8_t* data, std::size_t size);

// Arbitrary bytes as the inspector's sidecar JSON through its reader.
int FuzzSidecar(const std::uint8_t* data, std::size_t size);

// An arbitrary replay folder read and, when the reader takes it, played
// through the counter as the replay tool plays it.
int FuzzReplayPlayer(const std::uint8_t* data, std::size_t size);

}  // namespace qv::fuzz
