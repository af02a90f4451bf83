// Links one module library whole with only the modules below it: a call to a module above
// leaves a symbol undefined and fails the link.
int main() { return 0; }
