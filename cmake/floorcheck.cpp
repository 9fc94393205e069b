// The entry of the floors' link checks: nothing runs; the link is the check.
int main()
{
    return 0;
}
