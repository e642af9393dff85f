// Placeholder bodies; the real services replace them.
#include "platform/screen.h"

namespace velmora {

Block::Block(int capacityWords) : capacityWords_(capacityWords) {}
int Block::usedBytes() const { return 0; }
int Block::PackedBytes(int, int, int) { return 0; }

Screen::Screen() {}
bool Screen::SetScreenMode(int) { return false; }
bool Screen::ClearScreen() { return false; }
bool Screen::HideSoftKeys() { return false; }
bool Screen::SetTextColour(int, int) { return false; }
bool Screen::SetViewport(int, int, int, int) { return false; }
bool Screen::SetLogicalWindow(double, double, double, double) { return false; }
uint8_t Screen::clampColour(int) const { return 0; }
int Screen::textColour() const { return 0; }
int Screen::pixel(int, int) const { return -1; }
int64_t Screen::toPixelX(double) const { return 0; }
int64_t Screen::toPixelY(double) const { return 0; }
Frame Screen::frame() const { return Frame{}; }
bool Screen::DrawLine(double, double, double, double, int) { return false; }
bool Screen::DrawBox(double, double, double, double, int) { return false; }
bool Screen::DrawBox(double, double, double, double, int, uint16_t) { return false; }
bool Screen::FillBox(double, double, double, double, int) { return false; }
bool Screen::SetPixel(double, double) { return false; }
bool Screen::SetPixel(double, double, int) { return false; }
bool Screen::ResetPixel(double, double) { return false; }
bool Screen::DrawCircle(double, double, double, int) { return false; }
bool Screen::DrawCircle(double, double, double, int, double) { return false; }
bool Screen::FloodFill(double, double, int, int) { return false; }
bool Screen::TileFill(double, double, std::string_view, int) { return false; }
bool Screen::GetBlock(double, double, double, double, Block&) { return false; }
bool Screen::PutBlock(double, double, const Block&, PutAction) { return false; }

}  // namespace velmora
