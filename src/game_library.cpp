// The game library gathers every game folder; this file keeps it non-empty while folders are still empty.
namespace halvik {
int GameLibraryAnchor() { return 0; }
}  // namespace halvik
