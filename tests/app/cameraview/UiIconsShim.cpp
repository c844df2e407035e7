// The ui library of this revision asks for its icon resources from inside
// its namespace; forward that to the function the resource compiler made.
// Remove once the library initialises them at global scope.
int qInitResources_icons();
namespace kui {
int qInitResources_icons();
int qInitResources_icons()
{
    return ::qInitResources_icons();
}
}  // namespace kui
