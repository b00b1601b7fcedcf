#!/usr/bin/python3
"""Writes the problem files of the shipped benchmark suites: Nguyen, Keijzer and the
Feynman Symbolic Regression Database.

Each problem file states its known law (`truth`, GiNaC notation over the variables'
names), how its rows are drawn (`[sample]`) and the held-out quarter; it chooses no
method setting, which the suite's base settings file does.

    /usr/bin/python3 benchmarks/make_suites.py                      # the shipped files
    /usr/bin/python3 benchmarks/make_suites.py --rows 10000 --out /tmp/big
    /usr/bin/python3 benchmarks/make_suites.py --check              # every truth defined?

The formulas and ranges are those of the published tables: Nguyen and Keijzer as listed
by McDermott et al., "Genetic programming needs better benchmarks" (GECCO 2012), and the
100 equations of the Feynman Symbolic Regression Database (AI Feynman, Udrescu & Tegmark,
Science Advances 2020), with their variables' ranges.
"""

import argparse
import pathlib
import re
import sys

NGUYEN_SOURCE = "Nguyen benchmark (Uy et al. 2011), as tabled by McDermott et al. 2012"
KEIJZER_SOURCE = "Keijzer benchmark (Keijzer 2003), as tabled by McDermott et al. 2012"
FEYNMAN_SOURCE = "Feynman Symbolic Regression Database (AI Feynman, Udrescu & Tegmark 2020)"

# (name, truth, [(variable, low, high)], note). The literature's training sets are small
# (U[a,b,n]: n uniform draws; E[a,b,step]: a grid); here every problem draws `rows` uniform
# rows on the same intervals and holds a quarter out.
NGUYEN = [
    ("1", "x^3+x^2+x", [("x", -1, 1)], "U[-1,1,20] in the literature"),
    ("2", "x^4+x^3+x^2+x", [("x", -1, 1)], "U[-1,1,20] in the literature"),
    ("3", "x^5+x^4+x^3+x^2+x", [("x", -1, 1)], "U[-1,1,20] in the literature"),
    ("4", "x^6+x^5+x^4+x^3+x^2+x", [("x", -1, 1)], "U[-1,1,20] in the literature"),
    ("5", "sin(x^2)*cos(x)-1", [("x", -1, 1)], "U[-1,1,20] in the literature"),
    ("6", "sin(x)+sin(x+x^2)", [("x", -1, 1)], "U[-1,1,20] in the literature"),
    ("7", "log(x+1)+log(x^2+1)", [("x", 0, 2)], "U[0,2,20] in the literature"),
    ("8", "sqrt(x)", [("x", 0, 4)], "U[0,4,20] in the literature"),
    ("9", "sin(x)+sin(y^2)", [("x", 0, 1), ("y", 0, 1)], "U[0,1,20] in the literature"),
    ("10", "2*sin(x)*cos(y)", [("x", 0, 1), ("y", 0, 1)], "U[0,1,20] in the literature"),
    ("11", "x^y", [("x", 0, 1), ("y", 0, 1)], "U[0,1,20] in the literature"),
    ("12", "x^4-x^3+y^2/2-y", [("x", 0, 1), ("y", 0, 1)], "U[0,1,20] in the literature"),
]

GRID = "the literature's grid E[{}] is sampled uniformly on the same interval here"
KEIJZER = [
    ("1", "3/10*x*sin(2*Pi*x)", [("x", -1, 1)], GRID.format("-1,1,0.1")),
    ("2", "3/10*x*sin(2*Pi*x)", [("x", -2, 2)], GRID.format("-2,2,0.1")),
    ("3", "3/10*x*sin(2*Pi*x)", [("x", -3, 3)], GRID.format("-3,3,0.1")),
    ("4", "x^3*exp(-x)*cos(x)*sin(x)*(sin(x)^2*cos(x)-1)", [("x", 0, 10)], GRID.format("0,10,0.05")),
    ("5", "30*x*z/((x-10)*y^2)", [("x", -1, 1), ("y", 1, 2), ("z", -1, 1)], "U[-1,1] for x and z, U[1,2] for y, 1000 rows in the literature"),
    # The harmonic number sum_{i=1..x} 1/i is defined at whole x only: uniform rows take
    # its asymptotic series, within 0.002 of the sum at every whole x >= 1.
    ("6", "log(x)+Euler+1/(2*x)-1/(12*x^2)+1/(120*x^4)-1/(252*x^6)", [("x", 1, 50)],
     GRID.format("1,50,1") + "; the sum of 1/i for i = 1..x is taken as its asymptotic series log(x)+Euler+1/(2x)-1/(12x^2)+1/(120x^4)-1/(252x^6), within 0.002 of it at whole x"),
    ("7", "log(x)", [("x", 1, 100)], GRID.format("1,100,1")),
    ("8", "sqrt(x)", [("x", 0, 100)], GRID.format("0,100,1")),
    ("9", "asinh(x)", [("x", 0, 100)], GRID.format("0,100,1") + "; asinh(x) = log(x+sqrt(x^2+1))"),
    ("10", "x^y", [("x", 0, 1), ("y", 0, 1)], "U[0,1,100] in the literature"),
    ("11", "x*y+sin((x-1)*(y-1))", [("x", -3, 3), ("y", -3, 3)], "U[-3,3,20] in the literature"),
    ("12", "x^4-x^3+y^2/2-y", [("x", -3, 3), ("y", -3, 3)], "U[-3,3,20] in the literature"),
    ("13", "6*sin(x)*cos(y)", [("x", -3, 3), ("y", -3, 3)], "U[-3,3,20] in the literature"),
    ("14", "8/(2+x^2+y^2)", [("x", -3, 3), ("y", -3, 3)], "U[-3,3,20] in the literature"),
    ("15", "x^3/5+y^3/2-y-x", [("x", -3, 3), ("y", -3, 3)], "U[-3,3,20] in the literature"),
]

# (name, target, truth, variables). h/(2*Pi) is the table's hbar. The table's variable I
# (a current, II.13.17) is Ic here: GiNaC reads I as the imaginary unit.
FEYNMAN = [
    ("I.6.2a", "f", "exp(-theta^2/2)/sqrt(2*Pi)", [("theta", 1, 3)]),
    ("I.6.2", "f", "exp(-(theta/sigma)^2/2)/(sqrt(2*Pi)*sigma)", [("sigma", 1, 3), ("theta", 1, 3)]),
    ("I.6.2b", "f", "exp(-((theta-theta1)/sigma)^2/2)/(sqrt(2*Pi)*sigma)", [("sigma", 1, 3), ("theta", 1, 3), ("theta1", 1, 3)]),
    ("I.8.14", "d", "sqrt((x2-x1)^2+(y2-y1)^2)", [("x1", 1, 5), ("x2", 1, 5), ("y1", 1, 5), ("y2", 1, 5)]),
    ("I.9.18", "F", "G*m1*m2/((x2-x1)^2+(y2-y1)^2+(z2-z1)^2)",
     [("m1", 1, 2), ("m2", 1, 2), ("G", 1, 2), ("x1", 3, 4), ("x2", 1, 2), ("y1", 3, 4), ("y2", 1, 2), ("z1", 3, 4), ("z2", 1, 2)]),
    ("I.10.7", "m", "m_0/sqrt(1-v^2/c^2)", [("m_0", 1, 5), ("v", 1, 2), ("c", 3, 10)]),
    ("I.11.19", "A", "x1*y1+x2*y2+x3*y3", [("x1", 1, 5), ("x2", 1, 5), ("x3", 1, 5), ("y1", 1, 5), ("y2", 1, 5), ("y3", 1, 5)]),
    ("I.12.1", "F", "mu*Nn", [("mu", 1, 5), ("Nn", 1, 5)]),
    ("I.12.2", "F", "q1*q2/(4*Pi*epsilon*r^2)", [("q1", 1, 5), ("q2", 1, 5), ("epsilon", 1, 5), ("r", 1, 5)]),
    ("I.12.4", "Ef", "q1/(4*Pi*epsilon*r^2)", [("q1", 1, 5), ("epsilon", 1, 5), ("r", 1, 5)]),
    ("I.12.5", "F", "q2*Ef", [("q2", 1, 5), ("Ef", 1, 5)]),
    ("I.12.11", "F", "q*(Ef+B*v*sin(theta))", [("q", 1, 5), ("Ef", 1, 5), ("B", 1, 5), ("v", 1, 5), ("theta", 1, 5)]),
    ("I.13.4", "K", "1/2*m*(v^2+u^2+w^2)", [("m", 1, 5), ("v", 1, 5), ("u", 1, 5), ("w", 1, 5)]),
    ("I.13.12", "U", "G*m1*m2*(1/r2-1/r1)", [("m1", 1, 5), ("m2", 1, 5), ("r1", 1, 5), ("r2", 1, 5), ("G", 1, 5)]),
    ("I.14.3", "U", "m*g*z", [("m", 1, 5), ("g", 1, 5), ("z", 1, 5)]),
    ("I.14.4", "U", "1/2*k_spring*x^2", [("k_spring", 1, 5), ("x", 1, 5)]),
    ("I.15.3x", "x1", "(x-u*t)/sqrt(1-u^2/c^2)", [("x", 5, 10), ("u", 1, 2), ("c", 3, 20), ("t", 1, 2)]),
    ("I.15.3t", "t1", "(t-u*x/c^2)/sqrt(1-u^2/c^2)", [("x", 1, 5), ("c", 3, 10), ("u", 1, 2), ("t", 1, 5)]),
    ("I.15.10", "p", "m_0*v/sqrt(1-v^2/c^2)", [("m_0", 1, 5), ("v", 1, 2), ("c", 3, 10)]),
    ("I.16.6", "v1", "(u+v)/(1+u*v/c^2)", [("c", 1, 5), ("v", 1, 5), ("u", 1, 5)]),
    ("I.18.4", "r", "(m1*r1+m2*r2)/(m1+m2)", [("m1", 1, 5), ("m2", 1, 5), ("r1", 1, 5), ("r2", 1, 5)]),
    ("I.18.12", "tau", "r*F*sin(theta)", [("r", 1, 5), ("F", 1, 5), ("theta", 0, 5)]),
    ("I.18.14", "L", "m*r*v*sin(theta)", [("m", 1, 5), ("r", 1, 5), ("v", 1, 5), ("theta", 1, 5)]),
    ("I.24.6", "E_n", "1/2*m*(omega^2+omega_0^2)*1/2*x^2", [("m", 1, 3), ("omega", 1, 3), ("omega_0", 1, 3), ("x", 1, 3)]),
    ("I.25.13", "Volt", "q/C", [("q", 1, 5), ("C", 1, 5)]),
    ("I.26.2", "theta1", "asin(n*sin(theta2))", [("n", 0, 1), ("theta2", 1, 5)]),
    ("I.27.6", "foc", "1/(1/d1+n/d2)", [("d1", 1, 5), ("d2", 1, 5), ("n", 1, 5)]),
    ("I.29.4", "k", "omega/c", [("omega", 1, 10), ("c", 1, 10)]),
    ("I.29.16", "x", "sqrt(x1^2+x2^2-2*x1*x2*cos(theta1-theta2))", [("x1", 1, 5), ("x2", 1, 5), ("theta1", 1, 5), ("theta2", 1, 5)]),
    ("I.30.3", "Int", "Int_0*sin(n*theta/2)^2/sin(theta/2)^2", [("Int_0", 1, 5), ("theta", 1, 5), ("n", 1, 5)]),
    ("I.30.5", "theta", "asin(lambd/(n*d))", [("lambd", 1, 2), ("d", 2, 5), ("n", 1, 5)]),
    ("I.32.5", "Pwr", "q^2*a^2/(6*Pi*epsilon*c^3)", [("q", 1, 5), ("a", 1, 5), ("epsilon", 1, 5), ("c", 1, 5)]),
    ("I.32.17", "Pwr", "(1/2*epsilon*c*Ef^2)*(8*Pi*r^2/3)*(omega^4/(omega^2-omega_0^2)^2)",
     [("epsilon", 1, 2), ("c", 1, 2), ("Ef", 1, 2), ("r", 1, 2), ("omega", 1, 2), ("omega_0", 3, 5)]),
    ("I.34.8", "omega", "q*v*B/p", [("q", 1, 5), ("v", 1, 5), ("B", 1, 5), ("p", 1, 5)]),
    ("I.34.1", "omega", "omega_0/(1-v/c)", [("c", 3, 10), ("v", 1, 2), ("omega_0", 1, 5)]),
    ("I.34.14", "omega", "(1+v/c)/sqrt(1-v^2/c^2)*omega_0", [("c", 3, 10), ("v", 1, 2), ("omega_0", 1, 5)]),
    ("I.34.27", "E_n", "(h/(2*Pi))*omega", [("omega", 1, 5), ("h", 1, 5)]),
    ("I.37.4", "Int", "I1+I2+2*sqrt(I1*I2)*cos(delta)", [("I1", 1, 5), ("I2", 1, 5), ("delta", 1, 5)]),
    ("I.38.12", "r", "4*Pi*epsilon*(h/(2*Pi))^2/(m*q^2)", [("m", 1, 5), ("q", 1, 5), ("h", 1, 5), ("epsilon", 1, 5)]),
    ("I.39.1", "E_n", "3/2*pr*V", [("pr", 1, 5), ("V", 1, 5)]),
    ("I.39.11", "E_n", "1/(gamma-1)*pr*V", [("gamma", 2, 5), ("pr", 1, 5), ("V", 1, 5)]),
    ("I.39.22", "pr", "n*kb*T/V", [("n", 1, 5), ("T", 1, 5), ("V", 1, 5), ("kb", 1, 5)]),
    ("I.40.1", "n", "n_0*exp(-m*g*x/(kb*T))", [("n_0", 1, 5), ("m", 1, 5), ("x", 1, 5), ("T", 1, 5), ("g", 1, 5), ("kb", 1, 5)]),
    ("I.41.16", "L_rad", "h/(2*Pi)*omega^3/(Pi^2*c^2*(exp((h/(2*Pi))*omega/(kb*T))-1))",
     [("omega", 1, 5), ("T", 1, 5), ("h", 1, 5), ("kb", 1, 5), ("c", 1, 5)]),
    ("I.43.16", "v", "mu_drift*q*Ve/d", [("mu_drift", 1, 5), ("q", 1, 5), ("Ve", 1, 5), ("d", 1, 5)]),
    ("I.43.31", "D", "mob*kb*T", [("mob", 1, 5), ("T", 1, 5), ("kb", 1, 5)]),
    ("I.43.43", "kappa", "1/(gamma-1)*kb*v/A", [("gamma", 2, 5), ("kb", 1, 5), ("A", 1, 5), ("v", 1, 5)]),
    ("I.44.4", "E_n", "n*kb*T*log(V2/V1)", [("n", 1, 5), ("kb", 1, 5), ("T", 1, 5), ("V1", 1, 5), ("V2", 1, 5)]),
    ("I.47.23", "c", "sqrt(gamma*pr/rho)", [("gamma", 1, 5), ("pr", 1, 5), ("rho", 1, 5)]),
    ("I.48.2", "E_n", "m*c^2/sqrt(1-v^2/c^2)", [("m", 1, 5), ("v", 1, 2), ("c", 3, 10)]),
    ("I.50.26", "x", "x1*(cos(omega*t)+alpha*cos(omega*t)^2)", [("x1", 1, 3), ("omega", 1, 3), ("t", 1, 3), ("alpha", 1, 3)]),
    ("II.2.42", "Pwr", "kappa*(T2-T1)*A/d", [("kappa", 1, 5), ("T1", 1, 5), ("T2", 1, 5), ("A", 1, 5), ("d", 1, 5)]),
    ("II.3.24", "flux", "Pwr/(4*Pi*r^2)", [("Pwr", 1, 5), ("r", 1, 5)]),
    ("II.4.23", "Ve", "q/(4*Pi*epsilon*r)", [("q", 1, 5), ("epsilon", 1, 5), ("r", 1, 5)]),
    ("II.6.11", "Volt", "1/(4*Pi*epsilon)*p_d*cos(theta)/r^2", [("epsilon", 1, 3), ("p_d", 1, 3), ("theta", 1, 3), ("r", 1, 3)]),
    ("II.6.15a", "Ef", "p_d/(4*Pi*epsilon)*3*z/r^5*sqrt(x^2+y^2)",
     [("epsilon", 1, 3), ("p_d", 1, 3), ("r", 1, 3), ("x", 1, 3), ("y", 1, 3), ("z", 1, 3)]),
    ("II.6.15b", "Ef", "p_d/(4*Pi*epsilon)*3*cos(theta)*sin(theta)/r^3", [("epsilon", 1, 3), ("p_d", 1, 3), ("theta", 1, 3), ("r", 1, 3)]),
    ("II.8.7", "E_n", "3/5*q^2/(4*Pi*epsilon*d)", [("q", 1, 5), ("epsilon", 1, 5), ("d", 1, 5)]),
    ("II.8.31", "E_den", "epsilon*Ef^2/2", [("epsilon", 1, 5), ("Ef", 1, 5)]),
    ("II.10.9", "Ef", "sigma_den/epsilon*1/(1+chi)", [("sigma_den", 1, 5), ("epsilon", 1, 5), ("chi", 1, 5)]),
    ("II.11.3", "x", "q*Ef/(m*(omega_0^2-omega^2))", [("q", 1, 3), ("Ef", 1, 3), ("m", 1, 3), ("omega_0", 3, 5), ("omega", 1, 2)]),
    ("II.11.17", "n", "n_0*(1+p_d*Ef*cos(theta)/(kb*T))",
     [("n_0", 1, 3), ("kb", 1, 3), ("T", 1, 3), ("theta", 1, 3), ("p_d", 1, 3), ("Ef", 1, 3)]),
    ("II.11.20", "Pol", "n_rho*p_d^2*Ef/(3*kb*T)", [("n_rho", 1, 5), ("p_d", 1, 5), ("Ef", 1, 5), ("kb", 1, 5), ("T", 1, 5)]),
    ("II.11.27", "Pol", "n*alpha/(1-(n*alpha/3))*epsilon*Ef", [("n", 0, 1), ("alpha", 0, 1), ("epsilon", 1, 2), ("Ef", 1, 2)]),
    ("II.11.28", "theta", "1+n*alpha/(1-(n*alpha/3))", [("n", 0, 1), ("alpha", 0, 1)]),
    ("II.13.17", "B", "1/(4*Pi*epsilon*c^2)*2*Ic/r", [("epsilon", 1, 5), ("c", 1, 5), ("Ic", 1, 5), ("r", 1, 5)]),
    ("II.13.23", "rho_c", "rho_c_0/sqrt(1-v^2/c^2)", [("rho_c_0", 1, 5), ("v", 1, 2), ("c", 3, 10)]),
    ("II.13.34", "j", "rho_c_0*v/sqrt(1-v^2/c^2)", [("rho_c_0", 1, 5), ("v", 1, 2), ("c", 3, 10)]),
    ("II.15.4", "E_n", "-mom*B*cos(theta)", [("mom", 1, 5), ("B", 1, 5), ("theta", 1, 5)]),
    ("II.15.5", "E_n", "-p_d*Ef*cos(theta)", [("p_d", 1, 5), ("Ef", 1, 5), ("theta", 1, 5)]),
    ("II.21.32", "Ve", "q/(4*Pi*epsilon*r*(1-v/c))", [("q", 1, 5), ("epsilon", 1, 5), ("r", 1, 5), ("v", 1, 2), ("c", 3, 10)]),
    ("II.24.17", "k", "sqrt(omega^2/c^2-Pi^2/d^2)", [("omega", 4, 6), ("c", 1, 2), ("d", 2, 4)]),
    ("II.27.16", "flux", "epsilon*c*Ef^2", [("epsilon", 1, 5), ("c", 1, 5), ("Ef", 1, 5)]),
    ("II.27.18", "E_den", "epsilon*Ef^2", [("epsilon", 1, 5), ("Ef", 1, 5)]),
    ("II.34.2a", "I", "q*v/(2*Pi*r)", [("q", 1, 5), ("v", 1, 5), ("r", 1, 5)]),
    ("II.34.2", "mom", "q*v*r/2", [("q", 1, 5), ("v", 1, 5), ("r", 1, 5)]),
    ("II.34.11", "omega", "g_*q*B/(2*m)", [("g_", 1, 5), ("q", 1, 5), ("B", 1, 5), ("m", 1, 5)]),
    ("II.34.29a", "mom", "q*h/(4*Pi*m)", [("q", 1, 5), ("h", 1, 5), ("m", 1, 5)]),
    ("II.34.29b", "E_n", "g_*mom*B*Jz/(h/(2*Pi))", [("g_", 1, 5), ("h", 1, 5), ("Jz", 1, 5), ("mom", 1, 5), ("B", 1, 5)]),
    ("II.35.18", "n", "n_0/(exp(mom*B/(kb*T))+exp(-mom*B/(kb*T)))", [("n_0", 1, 3), ("kb", 1, 3), ("T", 1, 3), ("mom", 1, 3), ("B", 1, 3)]),
    ("II.35.21", "M", "n_rho*mom*tanh(mom*B/(kb*T))", [("n_rho", 1, 5), ("mom", 1, 5), ("B", 1, 5), ("kb", 1, 5), ("T", 1, 5)]),
    ("II.36.38", "f", "mom*H/(kb*T)+(mom*alpha)/(epsilon*c^2*kb*T)*M",
     [("mom", 1, 3), ("H", 1, 3), ("kb", 1, 3), ("T", 1, 3), ("alpha", 1, 3), ("epsilon", 1, 3), ("c", 1, 3), ("M", 1, 3)]),
    ("II.37.1", "E_n", "mom*(1+chi)*B", [("mom", 1, 5), ("B", 1, 5), ("chi", 1, 5)]),
    ("II.38.3", "F", "Y*A*x/d", [("Y", 1, 5), ("A", 1, 5), ("d", 1, 5), ("x", 1, 5)]),
    ("II.38.14", "mu_S", "Y/(2*(1+sigma))", [("Y", 1, 5), ("sigma", 1, 5)]),
    ("III.4.32", "n", "1/(exp((h/(2*Pi))*omega/(kb*T))-1)", [("h", 1, 5), ("omega", 1, 5), ("kb", 1, 5), ("T", 1, 5)]),
    ("III.4.33", "E_n", "(h/(2*Pi))*omega/(exp((h/(2*Pi))*omega/(kb*T))-1)", [("h", 1, 5), ("omega", 1, 5), ("kb", 1, 5), ("T", 1, 5)]),
    ("III.7.38", "omega", "2*mom*B/(h/(2*Pi))", [("mom", 1, 5), ("B", 1, 5), ("h", 1, 5)]),
    ("III.8.54", "prob", "sin(E_n*t/(h/(2*Pi)))^2", [("E_n", 1, 2), ("t", 1, 2), ("h", 1, 4)]),
    ("III.9.52", "prob", "(p_d*Ef*t/(h/(2*Pi)))*sin((omega-omega_0)*t/2)^2/((omega-omega_0)*t/2)^2",
     [("p_d", 1, 3), ("Ef", 1, 3), ("t", 1, 3), ("h", 1, 3), ("omega", 1, 5), ("omega_0", 1, 5)]),
    ("III.10.19", "E_n", "mom*sqrt(Bx^2+By^2+Bz^2)", [("mom", 1, 5), ("Bx", 1, 5), ("By", 1, 5), ("Bz", 1, 5)]),
    ("III.12.43", "L", "n*(h/(2*Pi))", [("n", 1, 5), ("h", 1, 5)]),
    ("III.13.18", "v", "2*E_n*d^2*k/(h/(2*Pi))", [("E_n", 1, 5), ("d", 1, 5), ("k", 1, 5), ("h", 1, 5)]),
    ("III.14.14", "I", "I_0*(exp(q*Volt/(kb*T))-1)", [("I_0", 1, 5), ("q", 1, 2), ("Volt", 1, 2), ("kb", 1, 2), ("T", 1, 2)]),
    ("III.15.12", "E_n", "2*U*(1-cos(k*d))", [("U", 1, 5), ("k", 1, 5), ("d", 1, 5)]),
    ("III.15.14", "m", "(h/(2*Pi))^2/(2*E_n*d^2)", [("h", 1, 5), ("E_n", 1, 5), ("d", 1, 5)]),
    ("III.15.27", "k", "2*Pi*alpha/(n*d)", [("alpha", 1, 5), ("n", 1, 5), ("d", 1, 5)]),
    ("III.17.37", "f", "beta*(1+alpha*cos(theta))", [("beta", 1, 5), ("alpha", 1, 5), ("theta", 1, 5)]),
    ("III.19.51", "E_n", "-m*q^4/(2*(4*Pi*epsilon)^2*(h/(2*Pi))^2)*(1/n^2)", [("m", 1, 5), ("q", 1, 5), ("h", 1, 5), ("n", 1, 5), ("epsilon", 1, 5)]),
    ("III.21.20", "j", "-rho_c_0*q*A_vec/m", [("rho_c_0", 1, 5), ("q", 1, 5), ("A_vec", 1, 5), ("m", 1, 5)]),
]
RENAMED = {"II.13.17": "the table's variable I (the current) is named Ic: GiNaC reads I as the imaginary unit"}

NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
# Names that GiNaC's reader takes for its constants, never for a variable.
GINAC_CONSTANTS = {"I", "Pi", "Euler", "Catalan"}


def number(value):
    """A TOML float that reads back as the same value (1 -> 1.0)."""
    return repr(float(value))


def problem_text(source, name, truth, variables, target, rows, note):
    lines = [f"# {source}: {name}."]
    if note:
        lines.append(f"# {note[0].upper()}{note[1:]}.")
    lines.append("# Written by benchmarks/make_suites.py: change the table there and write the files again.")
    lines.append(f'truth = "{truth}"')
    lines.append(f'target = "{target}"')
    lines.append("holdout = 0.25")
    lines.append("split_seed = 1")
    lines.append("")
    lines.append("[sample]")
    lines.append(f"rows = {rows}")
    lines.append("seed = 1")
    lines.append("noise = 0.0")
    lines.append("")
    lines.append("[sample.variables]")
    for variable, low, high in variables:
        lines.append(f"{variable} = [{number(low)}, {number(high)}]")
    return "\n".join(lines) + "\n"


def check_names(name, target, variables):
    """Refuses a table entry whose names a problem file cannot hold."""
    names = [variable for variable, _, _ in variables]
    for each in names + [target]:
        if not NAME.match(each):
            raise SystemExit(f"{name}: {each} is no column name (letters, digits and _)")
    for each in names:
        if each in GINAC_CONSTANTS:
            raise SystemExit(f"{name}: variable {each} is one of GiNaC's constants")
    if len(set(names)) != len(names) or target in names:
        raise SystemExit(f"{name}: the variables and the target need names of their own")
    for variable, low, high in variables:
        if not low <= high:
            raise SystemExit(f"{name}: {variable} = [{low}, {high}] is no interval")


def suites(rows_of):
    """Every problem: (suite, file name, text)."""
    for name, truth, variables, note in NGUYEN:
        check_names(f"nguyen {name}", "f", variables)
        yield "nguyen", name, truth, variables, problem_text(NGUYEN_SOURCE, f"Nguyen-{name}", truth, variables, "f", rows_of("nguyen"), note)
    for name, truth, variables, note in KEIJZER:
        check_names(f"keijzer {name}", "f", variables)
        yield "keijzer", name, truth, variables, problem_text(KEIJZER_SOURCE, f"Keijzer-{name}", truth, variables, "f", rows_of("keijzer"), note)
    for name, target, truth, variables in FEYNMAN:
        check_names(name, target, variables)
        text = problem_text(FEYNMAN_SOURCE, f"{name}, {target} = {truth}", truth, variables, target, rows_of("feynman"), RENAMED.get(name, ""))
        yield "feynman", name, truth, variables, text


def undefined_share(truth, variables, draws=2000):
    """The share of uniform draws at which the truth has no finite real value (by SymPy and NumPy)."""
    import numpy
    import sympy
    names = {variable: sympy.Symbol(variable) for variable, _, _ in variables}
    names.update({"Pi": sympy.pi, "Euler": sympy.EulerGamma})
    expression = sympy.parse_expr(truth.replace("^", "**"), local_dict=names)
    function = sympy.lambdify([names[v] for v, _, _ in variables], expression, "numpy")
    generator = numpy.random.default_rng(1)
    columns = [generator.uniform(low, high, draws) for _, low, high in variables]
    with numpy.errstate(all="ignore"):
        values = numpy.asarray(function(*columns), dtype=complex) * numpy.ones(draws)
    defined = numpy.isfinite(values) & (numpy.abs(values.imag) <= 1e-12 * numpy.maximum(1.0, numpy.abs(values.real)))
    return 1.0 - defined.mean()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=str(pathlib.Path(__file__).resolve().parent),
                        help="folder that receives nguyen/, keijzer/ and feynman/ (default: this script's folder)")
    parser.add_argument("--rows", type=int, help="rows every problem draws (default: Feynman 1000, Nguyen and Keijzer 200)")
    parser.add_argument("--check", action="store_true", help="write nothing; report each truth's share of undefined draws")
    arguments = parser.parse_args()
    if arguments.rows is not None and not 1 <= arguments.rows <= 10_000_000:
        parser.error("--rows: a whole number from 1 to 10000000")
    default_rows = {"feynman": 1000, "nguyen": 200, "keijzer": 200}
    rows_of = lambda suite: arguments.rows or default_rows[suite]

    problems = list(suites(rows_of))
    if arguments.check:
        worst = 0.0
        for suite, name, truth, variables, _ in problems:
            share = undefined_share(truth, variables)
            worst = max(worst, share)
            if share > 0:
                print(f"{suite}/{name}: {share:.1%} of the draws undefined")
        print(f"{len(problems)} problems; the largest share undefined: {worst:.1%}")
        return 1 if worst > 0.5 else 0

    out = pathlib.Path(arguments.out)
    for suite, name, _, _, text in problems:
        folder = out / suite
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{name}.toml").write_text(text)
    counts = {suite: sum(1 for p in problems if p[0] == suite) for suite in default_rows}
    print(f"wrote {counts['nguyen']} Nguyen, {counts['keijzer']} Keijzer and {counts['feynman']} Feynman problems into {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
