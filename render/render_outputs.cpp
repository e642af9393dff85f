/*
 * Checks the names of a run's outputs and hands their bytes to the OutputSet. CheckOutputs comes
 * before rendering, so a bad name costs no work; the Stage functions then encode and stage each
 * file, and CommitOutputs comes last. The OutputSet is the state they share, and it has to be the
 * same one throughout. Refusals and write errors leave through FailOn with the path concerned.
 */
#include "render/render_outputs.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "host_support/picture_scale.h"
#include "host_support/png_file.h"
#include "render/render_status.h"

namespace velmora::render {

// equivalent() sees through links but needs files that exist; for others it reports an error and
// the names are compared instead. So "out.png" and "./out.png" match before either is made, but
// that comparison follows no links.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::absolute(a, ec).lexically_normal() ==
         std::filesystem::absolute(b, ec).lexically_normal();
}

namespace {

// Output `i` of `outs` against the input, the outputs before it and the
// file system.
void CheckOutput(const Options& options, const std::vector<std::string>& outs, size_t i,
                 OutputSet& outputs) {
  const std::string& path = outs[i];
  // The optionals count by being given, not by their value.
  const bool reportsOnStandardOutput =
      options.hashes || options.lint || options.bench || options.check;
  if (path == "-" && reportsOnStandardOutput)
    FailOn(path, "standard output is taken by the report");
  if (path != "-" && options.input != "-" && SameFile(path, options.input)) {
    FailOn(path, "output would replace the input");
  }
  // Looking only at earlier outputs compares each pair once and puts the blame on the later name.
  // "-" matches only another "-" and is never compared as a file name.
  for (size_t j = 0; j < i; ++j) {
    const bool same = path == "-" ? outs[j] == "-" : outs[j] != "-" && SameFile(path, outs[j]);
    if (same) FailOn(path, "named for two outputs");
  }
  std::string reason;
  if (!outputs.check(path, reason)) {
    // A reason that begins with "output would" is already a whole message; others get the usual
    // prefix. The test depends on the wording OutputSet::check uses.
    FailOn(path, reason.starts_with("output would") ? reason : "cannot write: " + reason);
  }
}

}  // namespace

void CheckOutputs(const Options& options, bool inputIsPng, OutputSet& outputs) {
  // Applies to any PNG input, whatever its extension, and runs first because picturePath() has no
  // usable name to give here.
  if (options.writesPicture() && !options.output && (inputIsPng || options.input == "-")) {
    FailOn(options.input, inputIsPng ? "-o is needed: the picture would replace the PNG input"
                                     : "-o is needed: standard input has no name to take");
  }
  // Each output is compared with the input in CheckOutput (SameFile sees
  // links and hard links too); the --check file is an input of the set.
  if (options.check) outputs.addInput(*options.check);
  std::vector<std::string> outs;
  if (options.writesPicture()) outs.push_back(options.picturePath());
  if (options.gif) outs.push_back(*options.gif);
  if (options.sheet) outs.push_back(*options.sheet);
  if (options.extract) outs.push_back(*options.extract);
  for (size_t i = 0; i < outs.size(); ++i) CheckOutput(options, outs, i, outputs);
}

void StageBytes(OutputSet& outputs, const std::string& path, std::string_view bytes) {
  std::string reason;
  if (!outputs.stage(path, bytes, reason)) FailOn(path, "cannot write: " + reason);
}

void StagePicture(OutputSet& outputs, const std::string& path, const Frame& frame, bool aspect,
                  std::string_view movie) {
  std::string bytes;
  bool ok = false;
  if (aspect) {
    std::vector<uint8_t> rgb;
    ScaleSharp(frame, kAspectWidth, kAspectHeight, rgb);
    // The buffer has to match the size passed with it, so both calls use the same two constants.
    // MovieChunk::Always keeps the chunk even for an empty movie.
    ok = EncodeRgbPng(kAspectWidth, kAspectHeight, rgb.data(), movie, bytes, MovieChunk::Always);
  } else {
    ok = EncodePng(frame, movie, bytes, MovieChunk::Always);
  }
  if (!ok) FailOn(path, "cannot write: the picture could not be made");
  StageBytes(outputs, path, bytes);
}

void StageRgbPicture(OutputSet& outputs, const std::string& path, const RgbPicture& picture,
                     std::string_view movie) {
  std::string bytes;
  if (!EncodeRgbPng(picture.width, picture.height, picture.rgb.data(), movie, bytes,
                    MovieChunk::Always)) {
    FailOn(path, "cannot write: the picture could not be made");
  }
  StageBytes(outputs, path, bytes);
}

// The path in the message is the one commit() reports as failed, since the caller cannot tell
// which of the staged outputs it was.
void CommitOutputs(OutputSet& outputs) {
  std::string failed;
  std::string reason;
  if (!outputs.commit(failed, reason)) FailOn(failed, "cannot write: " + reason);
}

}  // namespace velmora::render
