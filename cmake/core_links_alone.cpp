// Linked with every object of the portable core and nothing else (see CMakeLists.txt): the
// build fails here when a portable source needs the backend.
int main() {
    return 0;
}
