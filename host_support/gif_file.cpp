#include "host_support/gif_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmora {

GifAnimation::GifAnimation(int outWidth, int outHeight, int minDelayCs, int threads)
    : minDelayCs_(std::max(minDelayCs, 0)), threads_(threads) {
  shape_.scaled = outWidth > 0 && outHeight > 0;
  shape_.outWidth = outWidth;
  shape_.outHeight = outHeight;
}

std::shared_ptr<GifPicture> GifAnimation::newPicture() {
  std::unique_ptr<GifPicture> picture;
  {
    const std::lock_guard<std::mutex> lock(spare_->mutex);
    if (!spare_->pictures.empty()) {
      picture = std::move(spare_->pictures.back());
      spare_->pictures.pop_back();
    }
  }
  if (picture == nullptr) picture = std::make_unique<GifPicture>();
  // Its pixels' memory is kept for the next picture: fresh memory costs
  // more to fill than the pixels do.
  return {picture.release(), [spare = spare_](GifPicture* given) {
            try {
              const std::lock_guard<std::mutex> lock(spare->mutex);
              spare->pictures.emplace_back(given);
            } catch (...) {
              delete given;
            }
          }};
}

void GifAnimation::open(const Frame& first) {
  shape_.width = first.width;
  shape_.height = first.height;
  if (!shape_.scaled) {
    shape_.outWidth = first.width;
    shape_.outHeight = first.height;
  }
  if (shape_.outWidth > 0xFFFF || shape_.outHeight > 0xFFFF) {
    error_ = "picture too large for a GIF";
    return;
  }
  bytes_ = "GIF89a";
  PutGifWord(bytes_, shape_.outWidth);
  PutGifWord(bytes_, shape_.outHeight);
  if (!shape_.scaled) {
    // The screen's colours as the table of the whole file; the bits of a
    // colour said to be those of the table.
    shape_.globalColours.assign(first.palette.begin(),
                                first.palette.begin() + std::clamp(first.paletteSize, 1, 16));
    const int bits = GifTableBits(shape_.globalColours.size());
    bytes_.push_back(static_cast<char>(0x80 | ((bits - 1) << 4) | (bits - 1)));
    bytes_.append({0, 0});  // background, pixel aspect
    PutGifTable(bytes_, shape_.globalColours, bits);
  } else {
    bytes_.append({0x77, 0, 0});  // no table of the whole file, 8 bits a colour
  }
  // Loop for ever.
  bytes_.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  if (shape_.scaled) {
    scaled_.configure(shape_.width, shape_.height, shape_.outWidth, shape_.outHeight);
  }
  coder_ = std::make_unique<GifCoderThreads>(shape_, threads_, bytes_);
}

void GifAnimation::Show(const Frame& frame, int64_t atCs, std::optional<int64_t> untilCs) {
  if (frames_ == 0) {
    open(frame);
  } else if (frame.width != shape_.width || frame.height != shape_.height) {
    if (error_.empty()) error_ = "frames of different sizes";
    return;
  }
  if (hasPending_) {
    if (atCs - pendingAtCs_ < minDelayCs_) {
      take(frame, untilCs);  // too soon: takes the waiting frame's place (or is it)
      return;
    }
    if (stale_) {
      // The frame the pending one was to give way to came later than said.
      if (error_.empty()) error_ = "a frame came later than the one before said";
      return;
    }
    if (pending_->same(frame)) return;
    flush(atCs - pendingAtCs_);
  } else if (base_ != nullptr && base_->same(frame)) {
    return;
  }
  pendingAtCs_ = atCs;
  hasPending_ = true;
  ++frames_;
  take(frame, untilCs);
}

void GifAnimation::take(const Frame& frame, std::optional<int64_t> untilCs) {
  // What comes too soon after the pending frame takes its place: this one
  // would never be written.
  stale_ = untilCs.has_value() && *untilCs - pendingAtCs_ < minDelayCs_;
  if (stale_) return;
  if (pending_ == nullptr) pending_ = newPicture();
  pending_->take(frame);
}

void GifAnimation::flush(int64_t delayCs) {
  if (!hasPending_) return;
  hasPending_ = false;
  if (shape_.scaled) {
    // Each row's version: the base's where the row is the base's.
    const size_t width = static_cast<size_t>(shape_.width);
    pending_->rowVersions.resize(static_cast<size_t>(shape_.height));
    for (size_t y = 0; y < pending_->rowVersions.size(); ++y) {
      const bool same =
          base_ != nullptr && std::memcmp(pending_->pixels.data() + y * width,
                                          base_->pixels.data() + y * width, width) == 0;
      pending_->rowVersions[y] = same ? base_->rowVersions[y] : ++version_;
    }
  }
  const bool exactBefore = exactSoFar_;
  if (shape_.scaled && exactSoFar_ && !(exact_ && pending_->palette == exactPalette_)) {
    exactSoFar_ = exact_ = scaled_.exactIn(pending_->palette);
    exactPalette_ = pending_->palette;
  }
  std::shared_ptr<const GifPicture> picture = std::move(pending_);
  pending_ = nullptr;
  if (error_.empty()) coder_->code({picture, base_, delayCs, exactBefore});
  base_ = std::move(picture);
}

void GifAnimation::Drain(std::string& into, size_t atLeast) {
  if (coder_ != nullptr && error_.empty()) coder_->take(into, atLeast);
}

bool GifAnimation::Finish(int64_t endCs, std::string& out, std::string& error) {
  if (frames_ == 0 && error_.empty()) error_ = "no frame to write";
  if (hasPending_ && stale_) {
    // The pending frame was not kept: nothing came to take its place.
    if (error_.empty()) error_ = "the last frame came later than said";
    hasPending_ = false;
  }
  if (hasPending_) flush(endCs - pendingAtCs_);
  if (coder_ != nullptr) coder_->finish(1);
  bytes_.push_back(';');
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  out = std::move(bytes_);
  bytes_.clear();
  return true;
}

}  // namespace velmora
