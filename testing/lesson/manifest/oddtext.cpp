// A program only declared: the test of the manifest configures its lesson
// and builds nothing.
int main() { return 0; }
