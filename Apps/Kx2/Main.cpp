// The client executable.
int main() {
    return 0;
}
