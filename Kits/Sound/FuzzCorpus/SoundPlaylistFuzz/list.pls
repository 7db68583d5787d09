[playlist]
NumberOfEntries=2
File2=b.ogg
Title1=One
File1=a.ogg
Length1=-1
