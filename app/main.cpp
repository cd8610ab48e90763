// Placeholder until the program's command line lands.
int main() { return 0; }
