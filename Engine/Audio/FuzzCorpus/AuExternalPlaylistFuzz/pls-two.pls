[playlist]
File2=two.wav
File1=one.wav
Title1=One
NumberOfEntries=2
Version=2
