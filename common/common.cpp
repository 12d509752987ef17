// The shared data layer and common services of the two large programs.
// (Their sources live beside this file; this one keeps the library non-empty.)
namespace common {
int linkAnchor() { return 0; }
}
