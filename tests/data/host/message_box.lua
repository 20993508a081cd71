-- Puts up an engine message box (a real dialog in the windowed host, which waits for it).
print("message box: showing")
CDataArchive(4):disPlay()
print("message box: closed")
