// Stand-in for the generators' colour profiles until they land: none are made, none to free.
void FreeColorProfiles(void) {}
