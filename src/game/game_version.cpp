// The game library's build stamp; keeps the library non-empty before its first subsystem lands.
namespace velmora {
const char* game_build_name() { return "velmora"; }
}  // namespace velmora
