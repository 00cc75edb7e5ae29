[playlist]
File1=a.mp3
Title1=A
Length1=61
File2=b.mp3
Length2=-1
NumberOfEntries=2
Version=3
